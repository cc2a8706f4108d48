/*
 * Builds answers through named factories over one private constructor and turns them into the XML
 * envelope. A handler starts from success() or failure() and chains add(), whose elements follow
 * the code and message in the order they were added. A replayed answer bypasses that assembly, and
 * a file's bytes are read through their accessors, not through toXml().
 */
#include "Answer.h"

#include "XmlWriter.h"

namespace quillora::service {

Answer::Answer(QString code, QString message, int httpStatus)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_httpStatus(httpStatus)
{
}

Answer Answer::success(const QString& code)
{
    return Answer(code, QString(), 200);
}

Answer Answer::success(const QString& code, const QString& message)
{
    return Answer(code, message, 200);
}

Answer Answer::failure(const QString& code, const QString& message, int httpStatus)
{
    return Answer(code, message, httpStatus);
}

Answer Answer::file(QByteArray content, QByteArray contentType, QByteArray disposition)
{
    // Code and message stay empty here; a non-empty content type is what makes isFile() true.
    Answer answer(QString(), QString(), 200);
    answer.m_fileContent = std::move(content);
    answer.m_fileType = std::move(contentType);
    answer.m_fileDisposition = std::move(disposition);
    return answer;
}

Answer& Answer::add(Element element)
{
    m_payload.push_back(std::move(element));
    return *this;
}

// The pointer is good only until the next add(), which may move the payload.
Element* Answer::element(const QString& name)
{
    for (Element& e : m_payload) {
        if (e.name() == name)
            return &e;
    }
    return nullptr;
}

std::vector<const Element*> Answer::elements(const QString& name) const
{
    std::vector<const Element*> found;
    for (const Element& e : m_payload) {
        if (e.name() == name)
            found.push_back(&e);
    }
    return found;
}

Answer Answer::replayed(const QString& code, QByteArray xml)
{
    Answer answer(code, QString(), 200);
    answer.m_replayed = std::move(xml);
    return answer;
}

QByteArray Answer::toXml() const
{
    // Stored bytes win over the payload, so elements added to a replayed answer are not written.
    if (!m_replayed.isEmpty())
        return m_replayed;
    XmlWriter writer;
    writer.startElement(u"root");
    writer.textElement(u"return_cod", m_code);
    writer.textElement(u"return_mes", m_message);
    for (const Element& e : m_payload)
        e.write(writer);
    return writer.finish();
}

} // namespace quillora::service
