// The message box and its pop-up layer: kinds and defaults, one event per press, removal, the
// stacking of boxes, and the drawn buttons answering a screen reader's press.
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "MessageBoxLayer.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

// Apart from the last test, which loads a QML window and reaches the box through
// MessageBoxOverlay, the tests drive MessageBox and MessageBoxLayer straight from C++ on a local
// layer. The usual path is to show a box on the layer, attach an EventLog, then press a button or
// remove the box. An accepted press sends the event first, then takes the box off the layer, and
// deletion waits for a deferred delete. Tests therefore check the removed state at once and the
// deleted state after flushDeferredDeletes(), holding the box in a QPointer that turns null. The
// static plugin import makes the Quillora QML module available to this executable.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {

// Records the event types a box sends, and whether the box was still shown when each arrived.
struct EventLog {
    QStringList types;
    // Grows in step with types, so the entry at an index describes the event at the same index.
    QList<bool> shownAtDelivery;

    // The lambda keeps the address of this log, so the log must stay where it is for as long as
    // the box can still send events. The box is also the context object, which ends the connection
    // when the box is deleted.
    void listen(MessageBox* box)
    {
        QObject::connect(box, &MessageBox::messageBoxEvent, box, [this, box](const MessageBoxEvent& event) {
            types << event.type();
            shownAtDelivery << box->isShown();
        });
    }
};

void flushDeferredDeletes()
{
    // A test function does not return to the event loop between steps, so deleteLater() would stay
    // pending. Naming the DeferredDelete type forces those deletions now, and the null receiver
    // covers the objects of this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}

// QTest finds the private slots through the meta-object. A slot ending in _data fills the table
// for the test of the same name, which then runs once per row.
class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void defaultsOfANewBox();
    void kindAssignment_data();
    void kindAssignment();
    void showSetsKindTitleAndMessage();
    void showKeepsDefaultsForEmptyTitleOrMessage();
    void pressByKind_data();
    void pressByKind();
    void secondPressDoesNothing();
    void pressFromAListenerIsIgnored();
    void listenerMayRemoveOrShowBoxes();
    void waitBoxStaysUntilRemoved();
    void removeIsHarmlessWhenNotShown();
    void errorOverWaitBox();
    void boxDeletedElsewhereLeavesTheLayer();
    void drawnButtonsAnswerAccessiblePress_data();
    void drawnButtonsAnswerAccessiblePress();
};

void TestMessageBox::defaultsOfANewBox()
{
    MessageBoxLayer layer;
    auto* box = new MessageBox(&layer);
    QCOMPARE(box->type(), MessageBox::MB_OK);
    QCOMPARE(box->title(), QStringLiteral("Information"));
    QCOMPARE(box->message(), QStringLiteral("Default Message"));
    QVERIFY(!box->isShown());
    // Handing the layer to the constructor is not enough to be listed there; a box counts only
    // once it has been shown.
    QCOMPARE(layer.count(), 0);

    // The strings themselves are pinned here, because a comparison against the constants alone
    // would still pass if a value changed.
    QCOMPARE(MessageBox::MB_OK, QStringLiteral("ST_OK"));
    QCOMPARE(MessageBox::MB_OKCANCEL, QStringLiteral("ST_OKCANCEL"));
    QCOMPARE(MessageBox::MB_YESNO, QStringLiteral("ST_YESNO"));
    QCOMPARE(MessageBox::MB_WAIT, QStringLiteral("ST_WAIT"));
    QCOMPARE(MessageBoxEvent::MESSAGEBOX_OK, QStringLiteral("messageBoxOK"));
    QCOMPARE(MessageBoxEvent::MESSAGEBOX_CANCEL, QStringLiteral("messageBoxCANCEL"));
    QCOMPARE(MessageBoxEvent::MESSAGEBOX_YES, QStringLiteral("messageBoxYES"));
    QCOMPARE(MessageBoxEvent::MESSAGEBOX_NO, QStringLiteral("messageBoxNO"));
}

// Each row assigns first and then second to a new box, which starts as MB_OK. The changes column
// is the number of typeChanged signals both assignments give together.
void TestMessageBox::kindAssignment_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("changes");

    // Neither the unknown text nor the null string is accepted, so the box keeps MB_OK and no
    // signal is sent.
    QTest::newRow("unknown on a new box") << QStringLiteral("ST_BOGUS") << QString() << MessageBox::MB_OK << 0;
    QTest::newRow("empty on a new box") << QString() << QString() << MessageBox::MB_OK << 0;
    QTest::newRow("lower case is not a kind")
        << MessageBox::MB_YESNO << QStringLiteral("st_ok") << MessageBox::MB_YESNO << 1;
    // Kinds are matched by value, such as "ST_OK", not by the identifier. The step from MB_OK to
    // MB_WAIT gives the one signal, and the rejected second value leaves MB_WAIT in place.
    QTest::newRow("constant name is not a kind")
        << MessageBox::MB_WAIT << QStringLiteral("MB_OK") << MessageBox::MB_WAIT << 1;
    // Two real changes, from MB_OK to MB_OKCANCEL and on to MB_YESNO, hence two signals.
    QTest::newRow("okcancel then yesno") << MessageBox::MB_OKCANCEL << MessageBox::MB_YESNO << MessageBox::MB_YESNO
                                         << 2;
    // Assigning the current kind again is silent: only the step from MB_OK to MB_WAIT counts.
    QTest::newRow("same kind twice") << MessageBox::MB_WAIT << MessageBox::MB_WAIT << MessageBox::MB_WAIT << 1;
}

void TestMessageBox::kindAssignment()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, expected);
    QFETCH(int, changes);

    MessageBoxLayer layer;
    auto* box = new MessageBox(&layer);
    QSignalSpy typeChanged(box, &MessageBox::typeChanged);
    box->setType(first);
    box->setType(second);
    QCOMPARE(box->type(), expected);
    QCOMPARE(typeChanged.count(), changes);

    // show() goes through the same rule: an unknown kind gives an OK box.
    MessageBox* shown = MessageBox::show(&layer, first, QStringLiteral("Info"), QStringLiteral("x"));
    // For "ST_BOGUS" and the null string isKind() is false and MB_OK is expected; in the other
    // rows the first value is itself a kind and must come through unchanged.
    QCOMPARE(shown->type(), MessageBox::isKind(first) ? first : MessageBox::MB_OK);
}

void TestMessageBox::showSetsKindTitleAndMessage()
{
    MessageBoxLayer layer;
    QSignalSpy shownSpy(&layer, &MessageBoxLayer::boxShown);
    // The line breaks, including the blank line, must reach message() untouched.
    const QString text = QStringLiteral("Prima riga\nSeconda riga\n\nQuarta");

    MessageBox* box = MessageBox::show(&layer, MessageBox::MB_YESNO, QStringLiteral("Attenzione"), text);
    QVERIFY(box);
    QCOMPARE(box->type(), MessageBox::MB_YESNO);
    QCOMPARE(box->title(), QStringLiteral("Attenzione"));
    QCOMPARE(box->message(), text);
    QVERIFY(box->isShown());
    // The layer is the QObject parent, so a box that nobody removes is deleted together with its
    // layer.
    QCOMPARE(box->parent(), &layer);
    QCOMPARE(layer.boxes(), QList<MessageBox*> { box });
    QCOMPARE(layer.top(), box);
    QCOMPARE(shownSpy.count(), 1);
    QCOMPARE(shownSpy.at(0).at(0).value<MessageBox*>(), box);

    // Every show makes a new box, even with the same arguments.
    MessageBox* again = MessageBox::show(&layer, MessageBox::MB_YESNO, QStringLiteral("Attenzione"), text);
    QVERIFY(again != box);
    // The list runs from the bottom box to the top one. The extra parentheses keep the comma
    // inside the braces from being read as a separator of macro arguments.
    QCOMPARE(layer.boxes(), (QList<MessageBox*> { box, again }));
    QCOMPARE(layer.top(), again);

    // Without a layer there is nowhere to show the box, and the caller gets null back, so a result
    // from a layer that may be null needs checking.
    QCOMPARE(MessageBox::show(nullptr, MessageBox::MB_OK, QStringLiteral("Info"), text), nullptr);
}

// A null string counts as not given: show() leaves the text a new box starts with instead of
// blanking it.
void TestMessageBox::showKeepsDefaultsForEmptyTitleOrMessage()
{
    MessageBoxLayer layer;
    MessageBox* box = MessageBox::show(&layer, MessageBox::MB_OK, QString(), QString());
    QCOMPARE(box->title(), QStringLiteral("Information"));
    QCOMPARE(box->message(), QStringLiteral("Default Message"));
}

// A press counts only when the kind offers that button: okayBtn for MB_OK, okayBtn and cancelBtn
// for MB_OKCANCEL, yesBtn and noBtn for MB_YESNO, none for MB_WAIT. The drawn buttons are looked
// up by these same names in the last test.
void TestMessageBox::pressByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("event"); // empty: the press must be ignored

    const QString ok = MessageBoxEvent::MESSAGEBOX_OK;
    const QString cancel = MessageBoxEvent::MESSAGEBOX_CANCEL;
    const QString yes = MessageBoxEvent::MESSAGEBOX_YES;
    const QString no = MessageBoxEvent::MESSAGEBOX_NO;

    QTest::newRow("ok: okayBtn") << MessageBox::MB_OK << "okayBtn" << ok;
    QTest::newRow("ok: cancelBtn") << MessageBox::MB_OK << "cancelBtn" << QString();
    QTest::newRow("ok: yesBtn") << MessageBox::MB_OK << "yesBtn" << QString();
    QTest::newRow("okcancel: okayBtn") << MessageBox::MB_OKCANCEL << "okayBtn" << ok;
    QTest::newRow("okcancel: cancelBtn") << MessageBox::MB_OKCANCEL << "cancelBtn" << cancel;
    QTest::newRow("okcancel: noBtn") << MessageBox::MB_OKCANCEL << "noBtn" << QString();
    QTest::newRow("yesno: yesBtn") << MessageBox::MB_YESNO << "yesBtn" << yes;
    QTest::newRow("yesno: noBtn") << MessageBox::MB_YESNO << "noBtn" << no;
    QTest::newRow("yesno: okayBtn") << MessageBox::MB_YESNO << "okayBtn" << QString();
    QTest::newRow("yesno: cancelBtn") << MessageBox::MB_YESNO << "cancelBtn" << QString();
    QTest::newRow("wait: okayBtn") << MessageBox::MB_WAIT << "okayBtn" << QString();
    QTest::newRow("wait: yesBtn") << MessageBox::MB_WAIT << "yesBtn" << QString();
    QTest::newRow("ok: unknown button") << MessageBox::MB_OK << "closeBtn" << QString();
    // press() takes the name of a button, not the name of the event that button would send.
    QTest::newRow("ok: event name as button") << MessageBox::MB_OK << "messageBoxOK" << QString();
}

void TestMessageBox::pressByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(QString, event);

    MessageBoxLayer layer;
    QPointer<MessageBox> box = MessageBox::show(&layer, kind, QStringLiteral("Info"), QStringLiteral("Testo"));
    EventLog log;
    log.listen(box);
    // Created after show(), so the change made by showing the box is not counted.
    QSignalSpy boxesChanged(&layer, &MessageBoxLayer::boxesChanged);

    box->press(button);
    // Flushed before both branches, so an ignored press that had scheduled a deletion would be
    // caught as well.
    flushDeferredDeletes();

    if (event.isEmpty()) {
        QVERIFY(log.types.isEmpty());
        QVERIFY(box);
        QVERIFY(box->isShown());
        QCOMPARE(layer.top(), box.data());
        QCOMPARE(boxesChanged.count(), 0);
    } else {
        QCOMPARE(log.types, QStringList { event });
        // Listeners run while the box is still on screen; only then does it go.
        QCOMPARE(log.shownAtDelivery, QList<bool> { true });
        QCOMPARE(layer.count(), 0);
        // Removal and the later deletion together give one signal: the layer must not report the
        // box a second time when it is destroyed.
        QCOMPARE(boxesChanged.count(), 1);
        QVERIFY(!box);
    }
}

void TestMessageBox::secondPressDoesNothing()
{
    MessageBoxLayer layer;
    // A second box of the same kind lies underneath to show that the extra presses do not fall
    // through to it.
    MessageBox* below = MessageBox::show(&layer, MessageBox::MB_YESNO, QStringLiteral("Info"), QStringLiteral("Sotto"));
    QPointer<MessageBox> box
        = MessageBox::show(&layer, MessageBox::MB_YESNO, QStringLiteral("Info"), QStringLiteral("x"));
    EventLog log;
    log.listen(box);

    box->press(QStringLiteral("yesBtn"));
    // The box is removed but not deleted yet: a second press, of either button, changes nothing.
    QVERIFY(box);
    QVERIFY(!box->isShown());
    box->press(QStringLiteral("yesBtn"));
    box->press(QStringLiteral("noBtn"));
    QCOMPARE(log.types, QStringList { MessageBoxEvent::MESSAGEBOX_YES });
    QCOMPARE(layer.boxes(), QList<MessageBox*> { below });

    flushDeferredDeletes();
    QVERIFY(!box);
    QVERIFY(below->isShown());
}

void TestMessageBox::pressFromAListenerIsIgnored()
{
    MessageBoxLayer layer;
    MessageBox* box = MessageBox::show(&layer, MessageBox::MB_YESNO, QStringLiteral("Info"), QStringLiteral("x"));
    EventLog log;
    // Connected after the log, so "yes" is already recorded when this runs. The nested press must
    // be refused although the box is still shown at that moment; otherwise a "no" event would
    // follow and the log would hold two entries.
    log.listen(box);
    // A listener that presses again while the first press is still being delivered.
    connect(box, &MessageBox::messageBoxEvent, box, [box] { box->press(QStringLiteral("noBtn")); });

    box->press(QStringLiteral("yesBtn"));
    QCOMPARE(log.types, QStringList { MessageBoxEvent::MESSAGEBOX_YES });
    QCOMPARE(layer.count(), 0);
}

void TestMessageBox::listenerMayRemoveOrShowBoxes()
{
    MessageBoxLayer layer;
    QPointer<MessageBox> confirm
        = MessageBox::show(&layer, MessageBox::MB_YESNO, QStringLiteral("Info"), QStringLiteral("Eliminare?"));
    QPointer<MessageBox> waiter;
    // The usual answer to "yes": take the question down at once and put up the waiter.
    connect(confirm, &MessageBox::messageBoxEvent, &layer, [&](const MessageBoxEvent& event) {
        if (event.type() != MessageBoxEvent::MESSAGEBOX_YES)
            return;
        // This runs inside confirm's own press(), so the box may leave the layer here but must not
        // be destroyed until that call has returned. When press() then finishes its own removal,
        // it has to leave alone the waiter that is now on top.
        layer.remove(confirm);
        waiter = MessageBox::show(
            &layer, MessageBox::MB_WAIT, QStringLiteral("Info"), QStringLiteral("Operazione in corso"));
    });

    confirm->press(QStringLiteral("yesBtn"));
    flushDeferredDeletes();
    QVERIFY(!confirm);
    QVERIFY(waiter);
    QCOMPARE(layer.boxes(), QList<MessageBox*> { waiter.data() });
    QVERIFY(waiter->isShown());
}

void TestMessageBox::waitBoxStaysUntilRemoved()
{
    MessageBoxLayer layer;
    QPointer<MessageBox> waiter
        = MessageBox::show(&layer, MessageBox::MB_WAIT, QStringLiteral("Info"), QStringLiteral("Operazione in corso"));
    EventLog log;
    log.listen(waiter);

    // No button name closes a wait box, so the code that showed it has to take it down with
    // remove().
    for (const char* button : { "okayBtn", "cancelBtn", "yesBtn", "noBtn" })
        waiter->press(QString::fromLatin1(button));
    flushDeferredDeletes();
    QVERIFY(waiter);
    QVERIFY(waiter->isShown());
    QCOMPARE(layer.top(), waiter.data());
    QVERIFY(log.types.isEmpty());

    QSignalSpy shownChanged(waiter, &MessageBox::shownChanged);
    layer.remove(waiter);
    QVERIFY(!waiter->isShown());
    QCOMPARE(shownChanged.count(), 1);
    QCOMPARE(layer.count(), 0);
    flushDeferredDeletes();
    QVERIFY(!waiter);
    // Taking a box down from code is not an answer, so listeners hear nothing; only shownChanged
    // tells of it.
    QVERIFY(log.types.isEmpty());
}

void TestMessageBox::removeIsHarmlessWhenNotShown()
{
    MessageBoxLayer layer;
    MessageBoxLayer otherLayer;
    MessageBox* kept = MessageBox::show(&layer, MessageBox::MB_OK, QStringLiteral("Info"), QStringLiteral("Resta"));
    MessageBox* waiter = MessageBox::show(&layer, MessageBox::MB_WAIT, QStringLiteral("Info"), QStringLiteral("x"));
    MessageBox* foreign
        = MessageBox::show(&otherLayer, MessageBox::MB_WAIT, QStringLiteral("Info"), QStringLiteral("y"));
    auto* neverShown = new MessageBox(&layer);

    layer.remove(waiter);
    // Starts after the one effective removal, so the expected count for the four calls below is
    // zero.
    QSignalSpy boxesChanged(&layer, &MessageBoxLayer::boxesChanged);
    layer.remove(waiter); // removed, not yet deleted
    layer.remove(nullptr);
    // A layer acts only on boxes in its own list. The foreign box must stay shown on the layer
    // that holds it.
    layer.remove(foreign);
    // This box was built with the layer but never shown, so there is nothing to take out and no
    // signal to send.
    layer.remove(neverShown);

    QCOMPARE(boxesChanged.count(), 0);
    QCOMPARE(layer.boxes(), QList<MessageBox*> { kept });
    QVERIFY(kept->isShown());
    QCOMPARE(otherLayer.boxes(), QList<MessageBox*> { foreign });
    QVERIFY(foreign->isShown());

    // After the deferred deletion the caller's guarded pointer is null and removing it still harmless.
    QPointer<MessageBox> gone = waiter;
    // The guarded pointer has to be made before this flush, while the box still exists; afterwards
    // waiter is a dangling raw pointer and must not be used.
    flushDeferredDeletes();
    QVERIFY(!gone);
    layer.remove(gone);
    QCOMPARE(layer.boxes(), QList<MessageBox*> { kept });
}

void TestMessageBox::errorOverWaitBox()
{
    MessageBoxLayer layer;
    QPointer<MessageBox> waiter
        = MessageBox::show(&layer, MessageBox::MB_WAIT, QStringLiteral("Info"), QStringLiteral("Operazione in corso"));
    QPointer<MessageBox> error
        = MessageBox::show(&layer, MessageBox::MB_OK, QStringLiteral("Attenzione"), QStringLiteral("Errore"));
    QCOMPARE(layer.top(), error.data());
    QCOMPARE(layer.boxes(), (QList<MessageBox*> { waiter.data(), error.data() }));

    // Answering the upper box removes that box alone, and the wait box beneath becomes the top
    // again without being shown anew.
    error->press(QStringLiteral("okayBtn"));
    flushDeferredDeletes();
    QVERIFY(!error);
    QVERIFY(waiter);
    QVERIFY(waiter->isShown());
    QCOMPARE(layer.top(), waiter.data());

    layer.remove(waiter);
    // An empty layer answers null for top(), so callers have to check it before use.
    QCOMPARE(layer.top(), nullptr);
    QCOMPARE(layer.count(), 0);
}

void TestMessageBox::boxDeletedElsewhereLeavesTheLayer()
{
    MessageBoxLayer layer;
    MessageBox* first = MessageBox::show(&layer, MessageBox::MB_OK, QStringLiteral("Info"), QStringLiteral("1"));
    MessageBox* second = MessageBox::show(&layer, MessageBox::MB_OK, QStringLiteral("Info"), QStringLiteral("2"));
    QSignalSpy boxesChanged(&layer, &MessageBoxLayer::boxesChanged);

    // A plain delete goes round remove(). The layer has to drop the pointer by itself and report
    // the change once, or boxes() and top() would hand out a destroyed box.
    delete second;
    QCOMPARE(boxesChanged.count(), 1);
    QCOMPARE(layer.boxes(), QList<MessageBox*> { first });
    QCOMPARE(layer.top(), first);
}

// One row for each of the four drawn buttons, with a kind that offers it. The caption is the name
// a screen reader is expected to read out.
void TestMessageBox::drawnButtonsAnswerAccessiblePress_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("event");

    QTest::newRow("ok") << MessageBox::MB_OK << "okayBtn"
                        << "OK" << MessageBoxEvent::MESSAGEBOX_OK;
    QTest::newRow("cancel") << MessageBox::MB_OKCANCEL << "cancelBtn"
                            << "Annulla" << MessageBoxEvent::MESSAGEBOX_CANCEL;
    QTest::newRow("yes") << MessageBox::MB_YESNO << "yesBtn"
                         << "Si" << MessageBoxEvent::MESSAGEBOX_YES;
    QTest::newRow("no") << MessageBox::MB_YESNO << "noBtn"
                        << "No" << MessageBoxEvent::MESSAGEBOX_NO;
}

// A screen reader (or a script driving the app) presses a drawn button through the accessibility
// interface: the box must answer with exactly one event, as it does for a tap.
void TestMessageBox::drawnButtonsAnswerAccessiblePress()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, event);

    // Declared before root, so it is destroyed after the objects it created.
    QQmlEngine engine;
    // The module is compiled in as a resource, and the engine is told to look for imports under
    // this path.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // An id is not visible from C++, so the alias publishes the layer as a property of the window,
    // from which it is read below.
    component.setData("import QtQuick\nimport Quillora\n"
                      "Window { width: 360; height: 640; visible: true\n"
                      "  property alias layer: layer\n"
                      "  MessageBoxLayer { id: layer }\n"
                      "  MessageBoxOverlay { objectName: \"overlay\"; boxLayer: layer; anchors.fill: parent } }",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* layer = root->property("layer").value<MessageBoxLayer*>();
    QVERIFY(layer);

    QPointer<MessageBox> box = layer->show(kind, QStringLiteral("Info"), QStringLiteral("Testo"));
    EventLog log;
    log.listen(box);

    auto* overlay = root->findChild<QQuickItem*>(QStringLiteral("overlay"));
    QVERIFY(overlay);
    QQuickItem* drawnButton = nullptr;
    // The drawn button may not exist right after show(), so the lookup is repeated while events
    // are processed, and each attempt assigns the pointer afresh.
    QTRY_VERIFY((drawnButton = overlay->findChild<QQuickItem*>(button)) && drawnButton->isVisible());

    // The interface belongs to Qt's accessibility cache and is not deleted here.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(drawnButton);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), caption);
    QVERIFY(iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    // Checked without waiting: the action must send the event and empty the layer before
    // doAction() returns.
    QCOMPARE(log.types, QStringList { event });
    QCOMPARE(layer->count(), 0);
    // Here the waiting macro runs the event loop, which carries out the deferred deletion, so no
    // explicit flush is needed. The overlay must then drop its drawn button too.
    QTRY_VERIFY(!box);
    QTRY_VERIFY(!overlay->findChild<QQuickItem*>(button));
}

// Supplies main() with the application object that the event handling and the window need.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
