#pragma once
// A signed-in user the test sets; logging out counts itself and signs the user out.
#include "accounts/CurrentUser.h"

class FakeCurrentUser : public accounts::CurrentUser {
    Q_OBJECT
public:
    int logouts = 0;

    accounts::AppUser user() const override { return m_user; }
    QString userId() const override { return m_user.id; }
    void logout() override {
        ++logouts;
        setUser({});
    }
    void setUser(const accounts::AppUser &user) {
        if (user == m_user)
            return;
        m_user = user;
        emit userChanged();
    }

private:
    accounts::AppUser m_user;
};
