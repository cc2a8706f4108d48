// The answer envelope and the XML writer, strict form decoding, and the dispatcher's rules,
// all without HTTP; and the registered actions against docs/protocol.md's action table.

#include "actions/Actions.h"
#include "http/Answer.h"
#include "http/DecimalText.h"
#include "http/Dispatcher.h"
#include "http/FormDecoder.h"
#include "http/Messages.h"
#include "http/SessionAuthenticator.h"
#include "http/XmlWriter.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

#include <limits>
#include <set>
#include <stdexcept>
#include <tuple>

using namespace quillora::service;

namespace {

// Parses into a document owned by the caller, because a pugi::xml_node is only a handle into its
// document: doc must outlive the node returned here. A parse error is logged, not asserted, so a
// test that needs a sound root has to check what it gets back.
pugi::xml_node parsedRoot(pugi::xml_document& doc, const QByteArray& xml)
{
    const pugi::xml_parse_result result = doc.load_buffer(xml.constData(), size_t(xml.size()));
    if (!result)
        qWarning("not XML: %s", result.description());
    return doc.child("root");
}

// pugixml gives an empty string for the text of a null node, so a missing element and an empty one
// read alike here. A test that must tell them apart looks at the node itself.
QString text(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.text().get());
}

// The dispatcher on its own: an authenticator that finds no session for any request.
class RefusingAuthenticator final : public SessionAuthenticator {
public:
    // Looks at neither argument, so a token in the request changes nothing and the store is not
    // touched from here.
    [[nodiscard]] std::optional<Session> authenticate(const Parameters&, Store&) const override { return {}; }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table for the slot it is named after, which then runs once per row. The class has no fields:
// each test builds its own answers, registry and store.
class TestEnvelope : public QObject {
    Q_OBJECT

private slots:
    void envelopeOrderAndPayload();
    void escapingRoundTrips();
    void invalidElementNameIsRefused();
    void decimalText();
    void formDecoding_data();
    void formDecoding();
    void laterValueWins();
    void typedReaders_data();
    void typedReaders();
    void dispatcherRules();
    void handlerFailuresBecomeMinusTwo();
    void actionsMatchProtocolDoc();
};

// Compares the whole list of child names, so an extra or missing element fails as well as a wrong
// order. The code and message come first, then the payload in the order it was added, with equal
// names kept as separate siblings.
void TestEnvelope::envelopeOrderAndPayload()
{
    Answer answer = Answer::success(QStringLiteral("160"));
    answer.add(Element(QStringLiteral("voce")).add(QStringLiteral("data"), QStringLiteral("1")));
    answer.add(Element(QStringLiteral("voce")).add(QStringLiteral("data"), QStringLiteral("2")));
    const QByteArray xml = answer.toXml();
    // Checked on the bytes because the parsed tree would not show it: the root element must follow
    // the declaration directly, without a line break.
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>"));

    pugi::xml_document doc;
    const pugi::xml_node root = parsedRoot(doc, xml);
    QStringList names;
    for (const pugi::xml_node& child : root.children())
        names.append(QString::fromUtf8(child.name()));
    QCOMPARE(names, QStringList({ "return_cod", "return_mes", "voce", "voce" }));
    QCOMPARE(text(root.child("return_cod")), QStringLiteral("160"));
    // child() finds the first "voce", so the second is reached through its sibling. It must hold
    // "2", the value added last.
    QCOMPARE(text(root.child("voce").next_sibling("voce").child("data")), QStringLiteral("2"));
}

void TestEnvelope::escapingRoundTrips()
{
    // Markup characters, control characters, a lone surrogate, CR, DEL (allowed), and text outside the BMP.
    const QString hostile = QStringLiteral("a<b>&c\"d'e") + QChar(0x01) + QStringLiteral("f") + QChar(0xD800)
        + QStringLiteral("g\r\n\th") + QChar(0xFFFF) + QChar(0x1F) + QChar(0x7F)
        + QStringLiteral("€ è 😀 ]]> <!-- &amp;");
    const QString expected
        = QStringLiteral("a<b>&c\"d'efg\r\n\th") + QChar(0x7F) + QStringLiteral("€ è 😀 ]]> <!-- &amp;");

    Answer answer = Answer::failure(QStringLiteral("-1"), hostile);
    answer.add(Element(QStringLiteral("campo"), hostile));
    const QByteArray xml = answer.toXml();
    QVERIFY(!xml.contains('\x01'));
    QVERIFY(!xml.contains("<b>"));

    pugi::xml_document doc;
    const pugi::xml_node root = parsedRoot(doc, xml);
    QVERIFY(root);
    QCOMPARE(text(root.child("return_mes")), expected);
    QCOMPARE(text(root.child("campo")), expected);
    QCOMPARE(std::distance(root.children().begin(), root.children().end()), 3);

    // An answer larger than the writer's first room.
    const QString longText = QString(6000, u'è') + hostile;
    Answer large = Answer::success(QStringLiteral("1"));
    large.add(Element(QStringLiteral("campo"), longText));
    pugi::xml_document largeDoc;
    const pugi::xml_node largeRoot = parsedRoot(largeDoc, large.toXml());
    QVERIFY(largeRoot);
    QCOMPARE(text(largeRoot.child("campo")), QString(6000, u'è') + expected);
}

void TestEnvelope::invalidElementNameIsRefused()
{
    Answer answer = Answer::success(QStringLiteral("160"));
    answer.add(Element(QStringLiteral("a b")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, std::ignore = answer.toXml());
    QVERIFY(!XmlWriter::isValidName(u"xmlFoo"));
    QVERIFY(!XmlWriter::isValidName(u"XmLFoo"));
    QVERIFY(XmlWriter::isValidName(u"xm"));
    QVERIFY(!XmlWriter::isValidName(u"1a"));
    QVERIFY(XmlWriter::isValidName(u"return_cod"));
}

void TestEnvelope::decimalText()
{
    QCOMPARE(DecimalText::amount(200), QStringLiteral("2.00"));
    QCOMPARE(DecimalText::amount(7747), QStringLiteral("77.47"));
    QCOMPARE(DecimalText::amount(3005700), QStringLiteral("30057.00"));
    QCOMPARE(DecimalText::amount(-5), QStringLiteral("-0.05"));
    QCOMPARE(DecimalText::amount(0), QStringLiteral("0.00"));
    QCOMPARE(DecimalText::amount(std::numeric_limits<qint64>::min()), QStringLiteral("-92233720368547758.08"));
    QCOMPARE(DecimalText::percent(2200), QStringLiteral("22"));
    QCOMPARE(DecimalText::percent(850), QStringLiteral("8.5"));
    QCOMPARE(DecimalText::percent(425), QStringLiteral("4.25"));
    QCOMPARE(DecimalText::percent(0), QStringLiteral("0"));
    QCOMPARE(DecimalText::percent(5), QStringLiteral("0.05"));
    QCOMPARE(DecimalText::percent(-850), QStringLiteral("-8.5"));
}

void TestEnvelope::formDecoding_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("value"); // of parameter "v" when decoding succeeds

    const int ok = int(FormDecoder::Result::Ok);
    const int badPercent = int(FormDecoder::Result::BadPercentEncoding);
    const int badUtf8 = int(FormDecoder::Result::InvalidUtf8);
    QTest::newRow("plain") << QByteArray("action=160&v=abc") << ok << QStringLiteral("abc");
    QTest::newRow("plus and escapes") << QByteArray("v=a+b%26c%3D%25") << ok << QStringLiteral("a b&c=%");
    QTest::newRow("utf-8") << QByteArray("v=%E2%82%AC%20%C3%A8") << ok << QStringLiteral("€ è");
    QTest::newRow("raw utf-8") << QByteArray("v=\xE2\x82\xAC") << ok << QStringLiteral("€");
    QTest::newRow("leading U+FEFF kept") << QByteArray("v=%EF%BB%BFabc") << ok << QChar(0xFEFF) + QStringLiteral("abc");
    QTest::newRow("raw leading U+FEFF kept") << QByteArray("v=\xEF\xBB\xBF") << ok << QString(QChar(0xFEFF));
    QTest::newRow("no value") << QByteArray("v&x=1") << ok << QString();
    QTest::newRow("empty pairs") << QByteArray("&&v=1&") << ok << QStringLiteral("1");
    QTest::newRow("bad hex") << QByteArray("v=%zz") << badPercent << QString();
    QTest::newRow("short escape") << QByteArray("v=%4") << badPercent << QString();
    QTest::newRow("trailing percent") << QByteArray("v=abc%") << badPercent << QString();
    QTest::newRow("bad escape in name") << QByteArray("%g0=1") << badPercent << QString();
    QTest::newRow("lone byte") << QByteArray("v=%FF") << badUtf8 << QString();
    QTest::newRow("overlong") << QByteArray("v=%C0%AF") << badUtf8 << QString();
    QTest::newRow("surrogate") << QByteArray("v=%ED%A0%80") << badUtf8 << QString();
    QTest::newRow("truncated") << QByteArray("v=%E2%82") << badUtf8 << QString();
    QTest::newRow("above U+10FFFF") << QByteArray("v=%F4%90%80%80") << badUtf8 << QString();
}

void TestEnvelope::formDecoding()
{
    QFETCH(QByteArray, input);
    QFETCH(int, result);
    QFETCH(QString, value);
    Parameters params;
    QCOMPARE(int(FormDecoder::decode(std::string_view(input.constData(), size_t(input.size())), params)), result);
    // After an error the parameters are not examined, so this test sets no rule for what a failed
    // decode leaves in them.
    if (result == int(FormDecoder::Result::Ok)) {
        QVERIFY(params.contains(QStringLiteral("v")));
        QCOMPARE(params.value(QStringLiteral("v")), value);
    }
}

void TestEnvelope::laterValueWins()
{
    // Decoding twice into the same Parameters adds to it instead of starting afresh. Both values
    // of "action" are kept, and value() gives the one decoded last.
    Parameters params;
    QCOMPARE(FormDecoder::decode("action=1&v=a", params), FormDecoder::Result::Ok);
    QCOMPARE(FormDecoder::decode("action=160", params), FormDecoder::Result::Ok);
    QCOMPARE(params.value(QStringLiteral("action")), QStringLiteral("160"));
    QCOMPARE(params.values(QStringLiteral("action")).size(), 2);
}

// Each row states what both readers make of the same text, so it also shows that a text taken by
// one is refused by the other.
void TestEnvelope::typedReaders_data()
{
    // A parameter's text and what the readers make of it: "-" for nothing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("date");
    QTest::newRow("digits") << "42"
                            << "42"
                            << "-";
    QTest::newRow("blanks around") << " \t42 "
                                   << "42"
                                   << "-";
    QTest::newRow("zero") << "0"
                          << "0"
                          << "-";
    // This row and the next bracket the longest id accepted. Nineteen nines are more than a signed
    // 64-bit integer can hold (9223372036854775807), so they must read as nothing, not as a
    // wrapped number.
    QTest::newRow("18 digits") << "999999999999999999"
                               << "999999999999999999"
                               << "-";
    QTest::newRow("19 digits") << "9999999999999999999"
                               << "-"
                               << "-";
    QTest::newRow("empty") << ""
                           << "-"
                           << "-";
    QTest::newRow("blank") << "   "
                           << "-"
                           << "-";
    // From here to "hexadecimal" the texts are ones a general number parser may well accept. An id
    // is plain digits and nothing else.
    QTest::newRow("a sign") << "+42"
                            << "-"
                            << "-";
    QTest::newRow("negative") << "-42"
                              << "-"
                              << "-";
    QTest::newRow("a fraction") << "42.0"
                                << "-"
                                << "-";
    QTest::newRow("an exponent") << "4e2"
                                 << "-"
                                 << "-";
    QTest::newRow("hexadecimal") << "0x2A"
                                 << "-"
                                 << "-";
    QTest::newRow("a blank inside") << "4 2"
                                    << "-"
                                    << "-";
    // Arabic-Indic four and two. QChar::isDigit() is true for them, so a reader built on it would
    // let them through; only 0 to 9 count.
    QTest::newRow("other digits") << "\u0664\u0662"
                                  << "-"
                                  << "-";
    // Day, month, year, with blanks around it ignored. 2024 is a leap year, so the day exists.
    QTest::newRow("a date") << " 29/02/2024 "
                            << "-"
                            << "2024-02-29";
    // The right shape is not enough: the day must be in the calendar.
    QTest::newRow("no such day") << "30/02/2024"
                                 << "-"
                                 << "-";
    QTest::newRow("ISO date") << "2024-02-29"
                              << "-"
                              << "-";
    // The whole text has to match, not just its start.
    QTest::newRow("date with text after it") << "29/02/2024x"
                                             << "-"
                                             << "-";
}

void TestEnvelope::typedReaders()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QFETCH(QString, date);
    const Parameters p { { QStringLiteral("v"), text } };
    QCOMPARE(p.text(QStringLiteral("v")), text.trimmed());
    // has() asks for text that is not blank, not merely for the name: with "   " the parameter is
    // there, yet has() is false.
    QCOMPARE(p.has(QStringLiteral("v")), !text.trimmed().isEmpty());
    // The condition tests the optional, not the number in it, so the id 0 prints as "0" and stays
    // distinct from nothing.
    const auto readId = p.id(QStringLiteral("v"));
    QCOMPARE(readId ? QString::number(*readId) : QStringLiteral("-"), id);
    const auto readDate = p.date(QStringLiteral("v"));
    // Printed as ISO so that a swap of day and month would show.
    QCOMPARE(readDate ? readDate->toString(Qt::ISODate) : QStringLiteral("-"), date);
    // An absent parameter reads as nothing everywhere.
    QVERIFY(!p.has(QStringLiteral("w")) && !p.id(QStringLiteral("w")) && !p.date(QStringLiteral("w")));
}

void TestEnvelope::dispatcherRules()
{
    ActionRegistry registry;
    int calls = 0;
    registry.add({ QStringLiteral("Prova.do"), QStringLiteral("P1"), QStringLiteral("ACTION_P1"), SessionPolicy::None,
        [&](const Parameters& p, ActionContext&) {
            ++calls;
            return Answer::success(p.value(QStringLiteral("action")));
        } });
    registry.add({ QStringLiteral("Prova.do"), QStringLiteral("P2"), QStringLiteral("ACTION_P2"),
        SessionPolicy::Required, [&](const Parameters&, ActionContext&) {
            ++calls;
            return Answer::success(QStringLiteral("P2"));
        } });
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
        registry.add({ QStringLiteral("Prova.do"), QStringLiteral("P1"), QStringLiteral("X"), SessionPolicy::None,
            [](const Parameters&, ActionContext&) { return Answer::success({}); } }));

    registry.add({ QStringLiteral("Prova.do"), QStringLiteral("E4"), QStringLiteral("ACTION_E4"), SessionPolicy::None,
        [](const Parameters&, ActionContext&) -> Answer { throw StoreError("SQL error 5", true); } });
    Store store(DatabaseConfig::sqlite(QStringLiteral("/nonexistent/unused.sqlite")));
    RefusingAuthenticator authenticator;
    const Dispatcher dispatcher(registry, store, authenticator);

    // A database busy past the wait is no internal failure: the user is asked to try again.
    const Answer busy = dispatcher.dispatch(QStringLiteral("Prova.do"), { { "action", "E4" } });
    QCOMPARE(busy.code(), QStringLiteral("-1"));
    QCOMPARE(busy.message(), messages::busy);

    const Answer ok = dispatcher.dispatch(QStringLiteral("Prova.do"), { { "action", "P1" } });
    QCOMPARE(ok.code(), QStringLiteral("P1"));

    const Answer unknownAction = dispatcher.dispatch(QStringLiteral("Prova.do"), { { "action", "P9" } });
    QCOMPARE(unknownAction.code(), QStringLiteral("-1"));
    QCOMPARE(unknownAction.httpStatus(), 200);
    QVERIFY(unknownAction.message().contains(QStringLiteral("Operazione")));

    // An endpoint of the protocol's table without that action is an unknown action, not a 404.
    const Answer otherFamily = dispatcher.dispatch(QStringLiteral("GestioneUtente.do"), { { "action", "P1" } });
    QCOMPARE(otherFamily.code(), QStringLiteral("-1"));
    QCOMPARE(otherFamily.httpStatus(), 200);

    const Answer noAction = dispatcher.dispatch(QStringLiteral("Prova.do"), {});
    QCOMPARE(noAction.code(), QStringLiteral("-1"));
    QCOMPARE(noAction.httpStatus(), 200);

    const Answer unknownEndpoint = dispatcher.dispatch(QStringLiteral("Nessuno.do"), { { "action", "P1" } });
    QCOMPARE(unknownEndpoint.code(), QStringLiteral("-1"));
    QCOMPARE(unknownEndpoint.httpStatus(), 404);

    // Without a session the handler is never reached.
    const Answer noSession
        = dispatcher.dispatch(QStringLiteral("Prova.do"), { { "action", "P2" }, { "token", "qualsiasi" } });
    QCOMPARE(noSession.code(), QStringLiteral("-1"));
    QCOMPARE(calls, 1);
}

void TestEnvelope::handlerFailuresBecomeMinusTwo()
{
    ActionRegistry registry;
    // The text of this exception is a marker: the loop below looks for it in the answer.
    registry.add({ QStringLiteral("Prova.do"), QStringLiteral("E1"), QStringLiteral("ACTION_E1"), SessionPolicy::None,
        [](const Parameters&, ActionContext&) -> Answer { throw std::runtime_error("segreto-nel-messaggio"); } });
    registry.add({ QStringLiteral("Prova.do"), QStringLiteral("E2"), QStringLiteral("ACTION_E2"), SessionPolicy::None,
        [](const Parameters&, ActionContext&) -> Answer { throw StoreError("SQL error 19"); } });
    // An int does not derive from std::exception, so a handler for that type alone would let it
    // escape from dispatch().
    registry.add({ QStringLiteral("Prova.do"), QStringLiteral("E3"), QStringLiteral("ACTION_E3"), SessionPolicy::None,
        [](const Parameters&, ActionContext&) -> Answer { throw 42; } });
    Store store(DatabaseConfig::sqlite(QStringLiteral("/nonexistent/unused.sqlite")));
    RefusingAuthenticator authenticator;
    const Dispatcher dispatcher(registry, store, authenticator);

    for (const char* action : { "E1", "E2", "E3" }) {
        const Answer a = dispatcher.dispatch(QStringLiteral("Prova.do"), { { "action", QString::fromLatin1(action) } });
        // -2 marks a failure inside the handler, apart from the -1 of a refused request. The
        // client gets some message, but not the exception's own text.
        QCOMPARE(a.code(), QStringLiteral("-2"));
        QVERIFY(!a.message().isEmpty());
        QVERIFY(!a.message().contains(QStringLiteral("segreto")));
    }
}

// docs/protocol.md: the first table under "## Actions" has one row per registered action.
void TestEnvelope::actionsMatchProtocolDoc()
{
    // The source folder is a string literal set by the build, so the test finds the document
    // whatever its working directory is.
    QFile doc(QStringLiteral(QUILLORA_SOURCE_DIR "/docs/protocol.md"));
    // Text mode turns CR LF into LF; otherwise a CR at the end of the line would keep the heading
    // below from matching.
    QVERIFY2(doc.open(QIODevice::ReadOnly | QIODevice::Text), "docs/protocol.md missing");
    const QStringList lines = QString::fromUtf8(doc.readAll()).split(u'\n');
    qsizetype i = lines.indexOf(QStringLiteral("## Actions"));
    QVERIFY2(i >= 0, "no '## Actions' section");
    // Steps past the heading first, then tests the bound before it reads a line, so a heading at
    // the very end of the document is handled too.
    while (++i < lines.size() && !lines[i].startsWith(u'|')) { }
    QVERIFY2(i < lines.size(), "no table under '## Actions'");

    const auto cells = [](const QString& line) {
        QStringList c = line.trimmed().split(u'|');
        // A row begins and ends with "|", so the split has an empty piece at each end: "| a | b |"
        // gives four pieces, and mid(1, 2) keeps the middle two.
        c = c.mid(1, c.size() - 2);
        for (QString& s : c)
            s = s.trimmed();
        return c;
    };
    // The cells are read by position below, so a moved or renamed column must fail here.
    QCOMPARE(cells(lines[i]), QStringList({ "Endpoint", "Action", "Constant", "Session", "Parameters", "Answer" }));
    i += 2; // the separator row

    std::set<std::tuple<QString, QString, QString, bool>> documented;
    // The first line that does not begin with "|" ends the table; later tables in the section are
    // not read.
    for (; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
        const QStringList c = cells(lines[i]);
        // A literal "|" inside a cell would split it and shift the ones after it; the count
        // catches that.
        QCOMPARE(c.size(), 6);
        // Without this, a misspelt "yes" would silently count as no session needed.
        QVERIFY2(c[3] == u"yes" || c[3] == u"no", qPrintable(lines[i]));
        // A set swallows duplicates, so a repeated row is noticed only through emplace's second
        // value.
        QVERIFY2(documented.emplace(c[0], c[1], c[2], c[3] == u"yes").second, qPrintable(lines[i]));
    }
    std::set<std::tuple<QString, QString, QString, bool>> registered;
    for (const RegisteredAction& a : registeredActions())
        registered.emplace(a.endpoint, a.action, a.constant, a.needsSession);
    // Two empty sets would compare equal. Asking for one known action first makes sure the
    // registry has been filled.
    QVERIFY(registered.count(
        { QStringLiteral("TipoLogica.do"), QStringLiteral("160"), QStringLiteral("ACTION_TL_ALL"), false }));
    // Fails both for a registered action that the document lacks and for a documented one that is
    // not registered.
    QCOMPARE(documented, registered);
}

QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
