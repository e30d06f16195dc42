#pragma once

#include "sharing/facebook/FBDialog.h"

#include <optional>

// The page on which the user publishes an item with a comment to a wall (their own when
// targetId is empty). The page ends with "fbconnect:success" or "fbconnect:cancel".
class FBStreamDialog : public FBDialog {
    Q_OBJECT
public:
    static inline const QString PromptPath = QStringLiteral("/connect/prompt_feed.php");

    // What is published; a missing value is not sent, nor is any after it.
    struct Post {
        std::optional<QString> attachment = QString();  // JSON text
        std::optional<QString> actionLinks = QString(); // JSON text
        std::optional<QString> targetId = QString();
        std::optional<QString> userMessagePrompt = QString();
        std::optional<QString> enterMessage = QString(); // the comment the field starts with
    };

    explicit FBStreamDialog(FBSession *session = nullptr);

    const Post &post() const { return m_post; }
    void setPost(const Post &post) { m_post = post; }

protected:
    void load() override;

private:
    Post m_post;
};
