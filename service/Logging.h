#pragma once

#include <QLoggingCategory>

// The service logs only through these categories, and never a parameter's value:
// tokens, passwords and documents travel as parameters. Filter with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcMain)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcActions)
// Sign-in, sessions, reset links: never a password, a token, a link or a user name.
Q_DECLARE_LOGGING_CATEGORY(lcAccounts)
// Outgoing mail: never a message's body or a link it carries.
Q_DECLARE_LOGGING_CATEGORY(lcMail)
