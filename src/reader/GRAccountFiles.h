#pragma once

#include <QString>

// The files of a Google account beside its settings: the store "<e-mail>.sqlite" in the
// documents folder and the picture and thumbnail caches under "download/" in the caches folder;
// and the move of the older single-account layout into the account list. File-system failures
// are logged and otherwise ignored.
class GRAccountFiles {
public:
    // The caches folder joined with the relative path; the folder is made (with its parents)
    // when nothing exists there yet.
    static QString cachedDirectoryWithSubDirectory(const QString &relativePath);
    // "download/images/<name>" and "download/thumbs/<name>", relative to the caches folder. The
    // name is the account's full e-mail, escaped so that it is one safe path component: the
    // same folder whether it is asked for by the short or the full address.
    static QString imagesSubDirectoryForEmail(const QString &email);
    static QString thumbsSubDirectoryForEmail(const QString &email);

    // Removes the cache folders (in the background) and the store with its journal files (at
    // once) of the account.
    static void removeAccountFiles(const QString &email);
    // Removes a file or folder, logging the outcome (run off the main thread).
    static void removeItemAtPathProcess(const QString &path);
    // Removes the older layout's picture folder "downloadImages" (run off the main thread).
    static void deleteCachedImages();

    // Moves the older single-account layout into the account list, once per version: the
    // account entry, its store file, and the old picture cache (deleted in the background).
    static void migrateAccount(const QString &bundleVersion);

private:
    static QString folderNameForEmail(const QString &email);
    static void removeInBackground(const QString &path);
};
