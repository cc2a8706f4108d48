#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace quillora::service {

// A file part of a multipart/form-data request (the attachment upload).
struct UploadedFile {
    QString field;
    QString fileName;
    QString contentType;
    QByteArray content;
};

// The named text parameters of one request, from the query string and the body alike, in the
// order they came. A name given more than once answers with its last value: the body's value
// wins over the query string's.
class Parameters {
public:
    Parameters() = default;
    Parameters(std::initializer_list<std::pair<QString, QString>> pairs);

    void append(const QString& name, const QString& value);
    void appendFile(UploadedFile file);

    [[nodiscard]] bool contains(const QString& name) const;
    [[nodiscard]] QString value(const QString& name) const;
    [[nodiscard]] QStringList values(const QString& name) const;

    // Typed readers. A reader that answers nullopt does not say why: a handler that must tell an
    // absent parameter from a malformed one asks has() first.
    // The value without the spaces around it.
    [[nodiscard]] QString text(const QString& name) const;
    // Whether the value holds anything but spaces.
    [[nodiscard]] bool has(const QString& name) const { return !text(name).isEmpty(); }
    // The value as a whole number written in 1 to 18 decimal digits (spaces around allowed), as
    // ids travel; nullopt when absent, blank or anything else (a sign, a fraction, letters).
    [[nodiscard]] std::optional<qint64> id(const QString& name) const;
    // The value as a date written dd/MM/yyyy, as dates travel; nullopt when absent or no date.
    [[nodiscard]] std::optional<QDate> date(const QString& name) const;
    [[nodiscard]] qsizetype size() const { return qsizetype(m_values.size()); }
    [[nodiscard]] const std::vector<UploadedFile>& files() const { return m_files; }
    [[nodiscard]] const UploadedFile* file(const QString& field) const;

    // The address the request came from (the connection's peer), empty outside HTTP: what the
    // sign-in throttle and the reminder's limits count by. Never a parameter of the request.
    [[nodiscard]] const QString& clientAddress() const { return m_clientAddress; }
    void setClientAddress(QString address) { m_clientAddress = std::move(address); }

private:
    std::vector<std::pair<QString, QString>> m_values;
    std::vector<UploadedFile> m_files;
    QString m_clientAddress;
};

} // namespace quillora::service
