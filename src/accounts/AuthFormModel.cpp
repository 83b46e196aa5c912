#include "accounts/AuthFormModel.h"

namespace accounts {

void AuthFormModel::setAuth(AuthService *auth) {
    if (m_auth == auth)
        return;
    m_auth = auth;
    emit authChanged();
}

#define BRIMLOW_SETTER(name, type, member, signal) \
    void AuthFormModel::name(type v) { \
        if (member == v) return; \
        member = v; \
        emit signal(); \
    }
BRIMLOW_SETTER(setPassword, const QString &, m_password, passwordChanged)
BRIMLOW_SETTER(setConfirm, const QString &, m_confirm, confirmChanged)
BRIMLOW_SETTER(setBusy, bool, m_busy, busyChanged)
BRIMLOW_SETTER(setErrorText, const QString &, m_errorText, errorTextChanged)
BRIMLOW_SETTER(setInfoText, const QString &, m_infoText, infoTextChanged)
#undef BRIMLOW_SETTER

}  // namespace accounts
