#pragma once

#include "net/OWHttpRequest.h"

#include <QString>
#include <functional>

// What an edit call needs of the account it is sent for: the edit token, the sign-in header
// and a way to ask for a new token. The current account provides it.
class GREditAccount {
public:
    virtual ~GREditAccount() = default;

    virtual QString token() const = 0;
    // The "Authorization" header of the signed-in account; empty when signed out.
    virtual OWHttpRequest::HeaderFields headerFields() const = 0;
    virtual void requestToken() = 0;

    // The current account, or nullptr when there is none.
    static GREditAccount *current();
    // The account layer installs how the current account is found; answers the provider it
    // replaces, so a stand-in can put it back.
    static std::function<GREditAccount *()> setCurrentProvider(std::function<GREditAccount *()> provider);
};
