#include "platform/ui/web/WebFormPosts.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace ui {

namespace {

// Reads the form as it is submitted, and tells of it once the event is over, unless the page took
// the submission over (a listener after this one may still do so).
constexpr const char *kTellPosts = R"JS(
new QWebChannel(qt.webChannelTransport, function (channel) {
    var posts = channel.objects.quillfeedFormPosts;
    window.addEventListener('submit', function (event) {
        var form = event.target, submitter = event.submitter;
        var own = function (name) { return submitter && submitter.hasAttribute('form' + name); };
        var method = (own('method') ? submitter.formMethod : form.method).toLowerCase();
        var enctype = own('enctype') ? submitter.formEnctype : form.enctype;
        if (method !== 'post' || enctype !== 'application/x-www-form-urlencoded')
            return;
        var data = new FormData(form);
        if (submitter && submitter.name)
            data.append(submitter.name, submitter.value);
        var action = own('action') ? submitter.formAction : form.action;
        var body = new URLSearchParams(data).toString();
        setTimeout(function () {
            if (!event.defaultPrevented)
                posts.submit(action, body);
        }, 0);
    });
});
)JS";

QString channelScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

WebFormPosts::WebFormPosts(QWebEnginePage *page) : QObject(page)
{
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("quillfeedFormPosts"), this);
    // Only our own world reaches the channel: the page's scripts cannot post through it.
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("quillfeed-form-posts"));
    script.setSourceCode(channelScript() + QString::fromLatin1(kTellPosts));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

void WebFormPosts::submit(const QString &action, const QString &body)
{
    emit posted(QUrl(action), body.toUtf8());
}

} // namespace ui
