#pragma once

#include "Element.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace quillora::service {

// What a handler returns: the result code, the message and the payload of one answer, with the
// HTTP status it travels under (200 for every answer of an operation, success or refusal).
class Answer {
public:
    [[nodiscard]] static Answer success(const QString& code);
    // A success that also carries a notice for the user.
    [[nodiscard]] static Answer success(const QString& code, const QString& message);
    [[nodiscard]] static Answer failure(const QString& code, const QString& message, int httpStatus = 200);

    // A stored file's bytes instead of an envelope (a document's PDF, its page picture), with the
    // headers it travels under; `disposition` empty sends no Content-Disposition.
    [[nodiscard]] static Answer file(QByteArray content, QByteArray contentType, QByteArray disposition = {});

    // An answer given before, sent again as it was (its envelope as toXml() wrote it).
    [[nodiscard]] static Answer replayed(const QString& code, QByteArray xml);

    Answer& add(Element element);

    [[nodiscard]] const QString& code() const { return m_code; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] int httpStatus() const { return m_httpStatus; }
    [[nodiscard]] const std::vector<Element>& payload() const { return m_payload; }
    // The payload elements of that name, in order.
    [[nodiscard]] std::vector<const Element*> elements(const QString& name) const;
    // The first payload element of that name, to amend; nullptr when there is none.
    [[nodiscard]] Element* element(const QString& name);

    [[nodiscard]] bool isFile() const { return !m_fileType.isEmpty(); }
    [[nodiscard]] const QByteArray& fileContent() const { return m_fileContent; }
    [[nodiscard]] const QByteArray& fileType() const { return m_fileType; }
    [[nodiscard]] const QByteArray& fileDisposition() const { return m_fileDisposition; }

    // The envelope: <root><return_cod/><return_mes/>payload</root>, UTF-8.
    [[nodiscard]] QByteArray toXml() const;

    static constexpr const char* contentType = "text/xml; charset=UTF-8";

private:
    Answer(QString code, QString message, int httpStatus);

    QString m_code;
    QString m_message;
    int m_httpStatus = 200;
    std::vector<Element> m_payload;
    QByteArray m_fileContent;
    QByteArray m_fileType;
    QByteArray m_fileDisposition;
    QByteArray m_replayed;
};

} // namespace quillora::service
