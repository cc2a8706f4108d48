#include "SearchText.h"

namespace quillora::service {

QString SearchText::key(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

QString SearchText::likeContaining(const QString& text)
{
    const QString folded = key(text);
    QString pattern;
    pattern.reserve(folded.size() + 8);
    pattern += u'%';
    for (const QChar c : folded) {
        if (c == u'%' || c == u'_' || c == u'!')
            pattern += u'!';
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

} // namespace quillora::service
