/*
 * Deletes the picture cache in three stages: a pool thread empties the folders, the main thread
 * resets and saves the store, and after kSuccessDelay the flag clears and the caller's callback
 * runs. gIsDeletingImages is the state the stages share. The downloads are re-evaluated right
 * after it is set and again right after it is cleared, so they run under each value of the flag. A
 * caller can use holdsNothing to skip the work when both folders already exist and are empty.
 */
#include "settings/GRCachedImagesDeletion.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "platform/store/Predicate.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRImagesLoader.h"
#include "reading/offline/GRPictureCacheRound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

GRCachedImagesDeletion::Folders GRCachedImagesDeletion::foldersOf(GRAccount *account)
{
    // Without an account both paths are empty: holdsNothing then gives false and emptyFolder does
    // nothing.
    if (!account)
        return {};
    return {account->dictoryForDownloadedImage(), account->dictoryForDownloadedThumbImage()};
}

bool GRCachedImagesDeletion::holdsNothing(const Folders &folders)
{
    const auto empty = [](const QString &path) {
        const QDir folder(path);
        // An empty path or a missing folder does not count as empty, so the deletion still runs;
        // hidden and system entries count as content.
        return !path.isEmpty() && folder.exists() && folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    return empty(folders.pictures) && empty(folders.thumbnails);
}

bool GRCachedImagesDeletion::isRunning()
{
    return gIsDeletingImages;
}

void GRCachedImagesDeletion::emptyFolder(const QString &path)
{
    // A folder that was not there stays away; one that cannot be removed or made is passed over.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    // The whole tree is removed, then the folder is made again, so later downloads find an empty
    // folder at the same path.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

void GRCachedImagesDeletion::reevaluatePictureDownloads()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // Writing the current value back runs the setting's change handling without changing the
    // setting.
    configuration->setDownloadImages(configuration->downloadImages());
}

void GRCachedImagesDeletion::start(const Folders &folders, std::function<void()> finished)
{
    gIsDeletingImages = true;
    reevaluatePictureDownloads();
    // Loading stops before the worker starts, so no new files reach the folders while they are
    // emptied.
    GRImagesLoader::sharedInstance()->stopLoad();
    // The writes still on a worker are taken back rather than recorded.
    GRPictureCacheRound::end();
    // Only the folder deletion runs off the main thread; the folders and the callback move into
    // the task.
    QThreadPool::globalInstance()->start([folders, finished = std::move(finished)]() mutable {
        emptyFolder(folders.pictures);
        emptyFolder(folders.thumbnails);
        foundation::runOnMainThread([finished = std::move(finished)]() mutable {
            // The current account is looked up again here, after the files are gone, and is not
            // captured at start.
            resetPictureState(GRAccount::currentAccount());
            // The files are gone: the store says so at once.
            GRCoreData::saveCurrentNow();
            // The flag stays set for kSuccessDelay after the save and is cleared just before
            // finished runs.
            foundation::Timer::afterDelay(kSuccessDelay, QCoreApplication::instance(),
                                          [finished = std::move(finished)] {
                                              gIsDeletingImages = false;
                                              reevaluatePictureDownloads();
                                              if (finished)
                                                  finished();
                                          });
        });
    });
}

void GRCachedImagesDeletion::resetPictureState(GRAccount *account)
{
    GRCoreData *stack = GRCoreData::sharedInstance();
    // If there is no account, no store or no context, nothing is reset.
    if (!account || !stack || !stack->managedObjectContext())
        return;
    for (GRTag *subscription : account->subscriptions())
        subscription->setHasUnloadImagesItem(true);
    // Every item that holds a picture state, whichever tags it belongs to.
    using Op = store::Predicate::Operator;
    // An item matches when any one of the three properties is set; an item with a zero status, no
    // thumbnail name and no container is skipped.
    const store::Predicate withPictureState = store::Predicate::compare(QStringLiteral("pictureStatus"), Op::NotEqual, qint64(0))
        || store::Predicate::compare(QStringLiteral("thumbPictureName"), Op::NotEqual, QVariant())
        || store::Predicate::compare(QStringLiteral("picturesContainer"), Op::NotEqual, QVariant());
    const auto items = GRCoreData::fetchObjectsInContext(stack->managedObjectContext(), QStringLiteral("Item"),
                                                          withPictureState);
    for (store::ManagedObject *object : items) {
        auto *item = static_cast<GRItem *>(object);
        // Each matching item goes back to PicturesNotFetched, with no thumbnail name and no
        // picture files.
        item->setPictureStatus(GRItem::PicturesNotFetched);
        item->setThumbPictureName(QString());
        item->removeAllPictureFiles();
    }
}
