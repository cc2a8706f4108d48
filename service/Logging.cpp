/*
 * Defines the logging categories the header declares; filter rules match the quoted names, as in
 * quillora.service.mail.debug=false.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcMain, "quillora.service.main")
Q_LOGGING_CATEGORY(lcHttp, "quillora.service.http")
Q_LOGGING_CATEGORY(lcStore, "quillora.service.store")
Q_LOGGING_CATEGORY(lcActions, "quillora.service.actions")
Q_LOGGING_CATEGORY(lcAccounts, "quillora.service.accounts")
Q_LOGGING_CATEGORY(lcMail, "quillora.service.mail")
