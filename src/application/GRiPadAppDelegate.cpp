#include "application/GRiPadAppDelegate.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"

void GRiPadAppDelegate::applicationDidFinishLaunching()
{
    GRAccount::reloadCurrentAccount();
}

void GRiPadAppDelegate::applicationWillResignActive()
{
    GRConfiguration::sharedInstance()->synchronize();
    if (GRCoreData *stack = GRCoreData::sharedInstance())
        m_leavingSave.save(stack->managedObjectContext());
}

void GRiPadAppDelegate::applicationWillTerminate()
{
    m_leavingSave.cancel();
    if (GRAccount *account = GRAccount::currentAccount())
        account->restoreUnfinishedOperations();
    saveApplication();
}

void GRiPadAppDelegate::terminateWithException(std::exception_ptr)
{
    m_leavingSave.cancel();
    saveApplication();
}

void GRiPadAppDelegate::saveApplication()
{
    GRConfiguration::sharedInstance()->synchronize();
    if (GRCoreData *stack = GRCoreData::sharedInstance())
        GRCoreData::safeSave(stack->managedObjectContext());
}
