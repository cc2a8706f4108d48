/*
 * Puts a filter in front of Qt's message output: handler() passes each message through mask() and
 * hands the result to the handler that was there before, or to stderr.
 */
#include "TokenMask.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <cstdio>

namespace {
// Null until install() has stored what Qt returned; a message arriving before that takes the
// stderr branch.
QtMessageHandler previous = nullptr;
bool installed = false;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString masked = TokenMask::mask(message);
    if (previous)
        previous(type, context, masked);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, masked)));
}
} // namespace

QString TokenMask::mask(const QString& text)
{
    // Parameter form (query strings, form bodies), percent-encoded names included, and element form.
    static const QRegularExpression parametro(
        QStringLiteral("((?:^|[?&;\\s\"'(])(?:token|password|password2|access_token)=)[^&\\s\"'#)]*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression elemento(
        QStringLiteral("(<(token|password)>)[^<]*(</\\2>)"), QRegularExpression::CaseInsensitiveOption);
    // Every name in both patterns contains one of these two words, so other messages skip the
    // regular expressions. A new name without either word must be added here too.
    if (!text.contains(QLatin1String("token"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return text;
    QString out = text;
    // Group 1 keeps the separator and the name: "?id=4&token=abc&n=1" becomes
    // "?id=4&token=***&n=1".
    out.replace(parametro, QStringLiteral("\\1***"));
    out.replace(elemento, QStringLiteral("\\1***\\3"));
    return out;
}

void TokenMask::install()
{
    // A second installation would get handler() back as the previous handler, and it would then
    // call itself without end.
    if (installed)
        return;
    installed = true;
    previous = qInstallMessageHandler(handler);
}
