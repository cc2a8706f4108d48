#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    [[nodiscard]] qsizetype size() const { return qsizetype(m_values.size()); }
    [[nodiscard]] const std::vector<UploadedFile>& files() const { return m_files; }
    [[nodiscard]] const UploadedFile* file(const QString& field) const;

private:
    std::vector<std::pair<QString, QString>> m_values;
    std::vector<UploadedFile> m_files;
};

} // namespace quillora::service
