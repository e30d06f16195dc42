#include "settings/fulltext/GRiPadFullTextSetViewController.h"

#include "platform/foundation/StringsTable.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRNonBlockingSave.h"
#include "settings/form/GRSettingsLook.h"

namespace {

// Outlives the pane: the save may wait for an import's save to end.
GRNonBlockingSave &flagsSave()
{
    static GRNonBlockingSave save;
    return save;
}

} // namespace

GRiPadFullTextSetViewController::GRiPadFullTextSetViewController(QObject *parent)
    : GRiPadViewController(parent), m_fullTextVC(std::make_unique<GRFullTextSettingFeedListVC>())
{
}

GRiPadFullTextSetViewController::~GRiPadFullTextSetViewController() = default;

void GRiPadFullTextSetViewController::loadView()
{
    GRiPadViewController::loadView();
    m_fullTextVC->view();
}

void GRiPadFullTextSetViewController::viewDidLoad()
{
    GRiPadViewController::viewDidLoad();
    setTitle(foundation::localizedString(QStringLiteral("Full Post")));
    view()->addSubview(GRSettingsLook::backdrop(view()->bounds()));
    view()->addSubview(m_fullTextVC->view());
}

void GRiPadFullTextSetViewController::viewWillAppear(bool animated)
{
    GRiPadViewController::viewWillAppear(animated);
    m_fullTextVC->view()->setFrame(view()->bounds());
}

void GRiPadFullTextSetViewController::viewDidDisappear(bool animated)
{
    GRiPadViewController::viewDidDisappear(animated);
    // The flags live in the main context until saved; the pane saves them as it goes.
    GRCoreData *stack = GRCoreData::sharedInstance();
    if (m_fullTextVC->hasChanges() && stack)
        flagsSave().save(stack->managedObjectContext());
}
