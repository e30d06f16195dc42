/*
 * Opens the feed prompt page by POST, sending the session's keys and the post's values as form
 * fields and "display" as a separate parameter set.
 */
#include "sharing/facebook/FBStreamDialog.h"

#include "sharing/facebook/FBSession.h"

FBStreamDialog::FBStreamDialog(FBSession *session) : FBDialog(session) {}

void FBStreamDialog::load()
{
    const FBSession *fb = session();
    // The order of this list matters: a missing value drops itself and every field after it.
    // Without a session, "api_key" is missing, so none of these fields are sent. Signed out,
    // "session_key" is missing, so only "api_key" goes.
    loadURL(pageURL(PromptPath), QStringLiteral("POST"), {{QStringLiteral("display"), QStringLiteral("touch")}},
            paramsUpToMissing({{QStringLiteral("api_key"), fb ? std::optional(fb->apiKey()) : std::nullopt},
                               {QStringLiteral("session_key"), fb ? fb->sessionKey() : std::nullopt},
                               {QStringLiteral("preview"), QStringLiteral("1")},
                               {QStringLiteral("callback"), QStringLiteral("fbconnect:success")},
                               {QStringLiteral("cancel"), QStringLiteral("fbconnect:cancel")},
                               {QStringLiteral("attachment"), m_post.attachment},
                               {QStringLiteral("action_links"), m_post.actionLinks},
                               {QStringLiteral("target_id"), m_post.targetId},
                               {QStringLiteral("user_message_prompt"), m_post.userMessagePrompt},
                               {QStringLiteral("message"), m_post.enterMessage}}));
}
