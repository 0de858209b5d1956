/*
 * Drives small windows for real through QTest: the number entry TfrmDigiteNum, shown directly and
 * through AskNumber, the access-denied window and the TfrmAguarde wait window. The helpers find
 * buttons and labels by exact text, & mnemonics included, and the number dialog by its only line
 * edit. TfrmDigiteNum keeps its result in the statics enteredNumber and confirmed, which outlive
 * each dialog, so the title-bar test depends on the order of its calls. AskNumber runs against
 * ModalScript, which answers a modal by its name, and ui::runCommand reports whether the command
 * ran to its end.
 */
#include "app/Routines.h"
#include "app/TfrmAcessoNegado.h"
#include "app/TfrmAguarde.h"
#include "app/TfrmDigiteNum.h"
#include "support/ModalScript.h"
#include "ui/Command.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using app::TfrmDigiteNum;

namespace {

// Returns the first push button whose text matches exactly, or nullptr; callers that click the
// result straight away rely on it being there.
QPushButton* button(QWidget& window, const QString& text)
{
    const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// The first QLineEdit child; the number dialog is expected to have just one.
QLineEdit* numberField(QWidget& dialog)
{
    return dialog.findChild<QLineEdit*>();
}

QLabel* labelWithText(QWidget& window, const QString& text)
{
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// The ways of closing the number dialog; TitleBar calls close() without pressing any button.
enum class Close
{
    EnterKey,
    EscKey,
    OkButton,
    BackButton,
    TitleBar,
};

// Shows the dialog for real, types into its field (the whole text is selected on activation, so typing
// replaces it) and closes it the given way.
void useNumberDialog(const QString& typed, Close how, int maxDigits = 6)
{
    TfrmDigiteNum dialog;
    dialog.setMaxDigits(maxDigits);
    dialog.show();
    // Typing must wait until the window is active, because the field gets its focus and selection
    // only then.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* field = numberField(dialog);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_EQ(field->selectedText(), field->text());
    QTest::keyClicks(field, typed);
    switch (how) {
    case Close::EnterKey:
        QTest::keyClick(field, Qt::Key_Return);
        break;
    case Close::EscKey:
        QTest::keyClick(field, Qt::Key_Escape);
        break;
    case Close::OkButton:
        QTest::mouseClick(button(dialog, u"&Ok"_s), Qt::LeftButton);
        break;
    case Close::BackButton:
        QTest::mouseClick(button(dialog, u"&Voltar"_s), Qt::LeftButton);
        break;
    case Close::TitleBar:
        dialog.close();
        break;
    }
    // Every way of closing must leave the dialog hidden.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace

TEST(NumberDialog, OkAndBackSetTheResultOnClose)
{
    struct Case
    {
        QString typed;
        Close how;
        int maxDigits;
        int number;
        bool confirmed;
    };
    // Esc and Voltar leave the number at 0 and confirmed false even though 45 was typed; with
    // maxDigits 0 the nine-digit limit applies.
    const Case cases[] = {
        {u"12.3"_s, Close::EnterKey, 6, 123, true}, // "." is ignored
        {u"45"_s, Close::OkButton, 6, 45, true},
        {u"0042"_s, Close::EnterKey, 6, 42, true},
        {u"7a-8,9"_s, Close::EnterKey, 6, 789, true},            // digits only
        {u"123456"_s, Close::EnterKey, 4, 1234, true},           // at most maxDigits
        {u"99999999999"_s, Close::EnterKey, 0, 999999999, true}, // nine digits at most
        {QString(), Close::EnterKey, 6, 0, true},                // empty field: 0
        {u"45"_s, Close::EscKey, 6, 0, false},
        {u"45"_s, Close::BackButton, 6, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        useNumberDialog(c.typed, c.how, c.maxDigits);
        // The result is read from statics after the dialog has been destroyed.
        EXPECT_EQ(TfrmDigiteNum::enteredNumber(), c.number);
        EXPECT_EQ(TfrmDigiteNum::confirmed(), c.confirmed);
    }
}

// A title-bar close decides nothing itself: the mark of the previous use of the dialog stands.
TEST(NumberDialog, TitleBarCloseKeepsThePreviousMark)
{
    useNumberDialog(u"5"_s, Close::OkButton);
    useNumberDialog(u"9"_s, Close::TitleBar);
    EXPECT_TRUE(TfrmDigiteNum::confirmed());
    EXPECT_EQ(TfrmDigiteNum::enteredNumber(), 9);

    // After Voltar the mark is false, and the title-bar close keeps it. The number then reads 0,
    // not the typed 9, so enteredNumber shows the digits only while the mark stands confirmed.
    useNumberDialog(u"5"_s, Close::BackButton);
    useNumberDialog(u"9"_s, Close::TitleBar);
    EXPECT_FALSE(TfrmDigiteNum::confirmed());
    EXPECT_EQ(TfrmDigiteNum::enteredNumber(), 0);
}

TEST(NumberDialog, AskNumberShowsCaptionLabelAndLimitAndReturnsTheNumber)
{
    test::ModalScript modal;
    // Runs when a modal named TfrmDigiteNum opens. It checks the caption, the labels and the limit
    // of 4 passed to AskNumber, then returns d.result() after Ok as the modal's result.
    modal.on(u"TfrmDigiteNum"_s, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Código de Barras"_s);
        EXPECT_NE(labelWithText(d, u"Quant.:"_s), nullptr);
        EXPECT_NE(labelWithText(d, u"Digite"_s), nullptr);
        EXPECT_EQ(numberField(d)->maxLength(), 4);
        numberField(d)->setText(u"25"_s);
        button(d, u"&Ok"_s)->click();
        return d.result();
    });
    EXPECT_EQ(app::AskNumber(u"Código de Barras"_s, u"Quant.:"_s, 4, false), 25);
    // Exactly one modal was opened.
    EXPECT_EQ(modal.opened(), QStringList{u"TfrmDigiteNum"_s});
}

TEST(NumberDialog, AskNumberWithAbortOnZeroEndsTheCommandWhenTheUserBacksOut)
{
    struct Case
    {
        QString buttonText;
        QString typed;
        bool abortOnZero;
        bool completes;
        int number;
    };
    // With abortOnZero set, backing out or confirming 0 ends the command: runCommand returns false
    // and number keeps -1. Without it, Voltar returns 0 and the command completes.
    const Case cases[] = {
        {u"&Voltar"_s, u"25"_s, true, false, 0},
        {u"&Ok"_s, u"0"_s, true, false, 0},
        {u"&Ok"_s, u"25"_s, true, true, 25},
        {u"&Voltar"_s, u"25"_s, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonText.toStdString() + " " + c.typed.toStdString());
        test::ModalScript modal;
        modal.on(u"TfrmDigiteNum"_s, [&](QDialog& d) {
            numberField(d)->setText(c.typed);
            button(d, c.buttonText)->click();
            return d.result();
        });
        int number = -1;
        EXPECT_EQ(ui::runCommand([&] {
                      number = app::AskNumber(u"Código de Barras"_s, u"Quant.:"_s, 4, c.abortOnZero);
                  }),
                  c.completes);
        EXPECT_EQ(number, c.completes ? c.number : -1);
    }
}

TEST(AccessDeniedWindow, OkIsTheDefaultButtonAndClosesIt)
{
    app::TfrmAcessoNegado window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPushButton* ok = button(window, u"OK"_s);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // The access-denied window offers no minimise or maximise button.
    EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Return activates the default OK button, which accepts and hides the window.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// The gauge's last tick closes the window, shown or hidden, and undoes every busy cursor.
TEST(WaitWindow, LastTickClosesItAndResetsABusyCursor)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        // With the 2 ms argument, progress is expected to reach 100 well within the 5000 ms wait
        // below.
        app::TfrmAguarde window(nullptr, std::chrono::milliseconds(2));
        if (shown) {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        // Some other window makes the cursor busy, twice.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Override cursors stack, so the last tick must pop both pushes to leave overrideCursor
        // null.
        QApplication::setOverrideCursor(Qt::BusyCursor);

        ASSERT_TRUE(QTest::qWaitFor([&] { return window.progress() == 100; }, 5000));
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(WaitWindow, ShownItMakesTheCursorAnHourglassUntilClosed)
{
    app::TfrmAguarde window;
    // Frameless from construction, before it is shown.
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Showing pushed the wait cursor, and closing must pop it.
    window.close();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
