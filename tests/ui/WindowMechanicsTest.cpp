// The window mechanics every window shares: field binding per kind of control, typed modal openers,
// commands connected to controls, the pick-list base and centring.
#include "db/MemTable.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/Widgets.h"
#include "ui/Accelerators.h"
#include "ui/BackgroundWork.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/InputRules.h"
#include "ui/ModalRunner.h"
#include "ui/PickListDialog.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;

namespace {

// Products with a text, a flag, a date, a price and a group code; two rows.
class Products : public db::MemTable
{
public:
    Products()
    {
        defineField(u"Descricao"_s, db::FieldType::String, 40);
        defineField(u"Ativo"_s, db::FieldType::String, 1);
        defineField(u"Data"_s, db::FieldType::Date);
        defineField(u"Preco"_s, db::FieldType::Float);
        defineField(u"CodigoGrupo"_s, db::FieldType::Integer);
        open();
        add(u"ARMACAO"_s, u"S"_s, QDate(2025, 4, 5), 12.5, 2);
        add(u"LENTE"_s, u"N"_s, QVariant(), 0.0, 9);
        first();
    }

    void add(const QString& description, const QString& ativo, const QVariant& date, double price, int group)
    {
        append();
        field(u"Descricao").setValue(description);
        field(u"Ativo").setValue(ativo);
        field(u"Data").setValue(date);
        field(u"Preco").setValue(price);
        field(u"CodigoGrupo").setValue(group);
        post();
    }
};

class Groups : public db::MemTable
{
public:
    Groups()
    {
        defineField(u"CodigoGrupo"_s, db::FieldType::Integer);
        defineField(u"Descricao"_s, db::FieldType::String, 40);
        open();
        for (const auto& [code, name] : {std::pair{1, u"ACETATO"_s}, {2, u"ARMACOES"_s}, {3, u"LENTES"_s}}) {
            append();
            field(u"CodigoGrupo").setValue(code);
            field(u"Descricao").setValue(name);
            post();
        }
        first();
    }
};

} // namespace

// Each kind of control shows the current row, follows the row when it moves, and writes what the user
// does into the field with the dataset put in edit state.
TEST(WindowMechanics, EveryKindOfControlShowsAndWritesItsField)
{
    test::ScriptedMessages messages;
    Products products;
    Groups groups;
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* memo = new QPlainTextEdit(&window);
    auto* check = new QCheckBox(&window);
    auto* date = new QDateEdit(&window);
    auto* price = new QDoubleSpinBox(&window);
    auto* combo = new QComboBox(&window);
    auto* lookupCombo = new QComboBox(&window);
    auto* radios = new QGroupBox(&window);
    auto* lookup = new QLineEdit(&window);
    new ui::LineEditBinder(&products, u"Descricao"_s, edit, {true, 10});
    new ui::MemoBinder(&products, u"Descricao"_s, memo);
    new ui::CheckBoxBinder(&products, u"Ativo"_s, check, u"S"_s, u"N"_s);
    new ui::DateEditBinder(&products, u"Data"_s, date);
    new ui::CurrencyEditBinder(&products, u"Preco"_s, price);
    new ui::ComboBinder(&products, u"Ativo"_s, combo, {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});
    new ui::LookupComboBinder(&products, u"CodigoGrupo"_s, lookupCombo, &groups, u"Descricao"_s,
                              u"CodigoGrupo"_s);
    new ui::RadioGroupBinder(&products, u"Ativo"_s, radios, {{u"Ativo"_s, u"S"_s}, {u"Não Ativo"_s, u"N"_s}});
    new ui::LookupBinder(&products, u"CodigoGrupo"_s, lookup, &groups, u"Descricao"_s, u"CodigoGrupo"_s);
    const auto radio = [&](int i) { return radios->findChildren<QRadioButton*>().at(i); };
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        layout->addWidget(w);
    window.show();

    // First row.
    EXPECT_EQ(edit->text(), u"ARMACAO"_s);
    EXPECT_EQ(memo->toPlainText(), u"ARMACAO"_s);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(date->date(), QDate(2025, 4, 5));
    EXPECT_DOUBLE_EQ(price->value(), 12.5);
    EXPECT_EQ(combo->currentText(), u"Sim"_s);
    EXPECT_EQ(lookupCombo->currentText(), u"ARMACOES"_s);
    EXPECT_TRUE(radio(0)->isChecked());
    EXPECT_EQ(lookup->text(), u"ARMACOES"_s);
    EXPECT_TRUE(lookup->isReadOnly());

    // The second row: a null date shows blank, a code without a group shows no description.
    products.next();
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(date->date(), date->minimumDate());
    EXPECT_EQ(date->text(), u" "_s);
    EXPECT_EQ(lookupCombo->currentIndex(), -1);
    EXPECT_TRUE(radio(1)->isChecked());
    EXPECT_EQ(lookup->text(), QString());

    // The user's changes, one per control, each written at once.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, u"s"_s);
    EXPECT_EQ(products.state(), db::DatasetState::Edit);
    EXPECT_EQ(products.field(u"Descricao").asString(), u"LENTES"_s);
    EXPECT_EQ(memo->toPlainText(), u"LENTES"_s);
    check->click();
    EXPECT_EQ(products.field(u"Ativo").asString(), u"S"_s);
    EXPECT_TRUE(radio(0)->isChecked());
    EXPECT_EQ(combo->currentText(), u"Sim"_s);
    date->setDate(QDate(2026, 1, 31));
    EXPECT_EQ(products.field(u"Data").asDate(), QDate(2026, 1, 31));
    price->setValue(1234.56);
    EXPECT_DOUBLE_EQ(products.field(u"Preco").asFloat(), 1234.56);
    lookupCombo->setCurrentIndex(2);
    emit lookupCombo->activated(2);
    EXPECT_EQ(products.field(u"CodigoGrupo").asInteger(), 3);
    EXPECT_EQ(lookup->text(), u"LENTES"_s);
    products.post();
    EXPECT_TRUE(messages.shown().isEmpty());

    // A closed dataset: nothing to show, nothing written.
    products.close();
    EXPECT_EQ(edit->text(), QString());
    EXPECT_FALSE(check->isChecked());
    check->click();
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(products.isActive());
}

// A date edit of its own (not bound to a field) takes a date typed whole, separators included.
TEST(WindowMechanics, AnyDateEditTakesADateTypedWithItsSeparators)
{
    ui::installDateTypingRule();
    QWidget window;
    auto* date = new QDateEdit(QDate(2026, 12, 13), &window);
    date->setDisplayFormat(u"dd/MM/yyyy"_s);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(date);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, u"05/03/2025"_s);
    EXPECT_EQ(date->date(), QDate(2025, 3, 5));

    // Tab leaves the edit for the next control (it moved to the month, and a date typed after it landed
    // there: "13/01/1"); Shift+Tab comes back.
    auto* after = new QLineEdit(&window);
    layout->addWidget(after);
    after->show();
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_TRUE(date->hasFocus());
    QTest::keyClicks(date, u"13/12/2026"_s);
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date(), QDate(2026, 12, 13));
    EXPECT_EQ(QApplication::focusWidget(), after);

    // A click between the day's two digits (or in the year) selects that section whole, so the date typed
    // next replaces it instead of being refused digit by digit.
    auto* text = date->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    const auto clickAt = [&](int characters) {
        const int x = text->fontMetrics().horizontalAdvance(u"13/12/2026"_s.left(characters)) +
                      text->textMargins().left() + 3;
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
        QApplication::processEvents();
    };
    clickAt(1);
    QTest::keyClicks(date, u"01122026"_s);
    EXPECT_EQ(date->date(), QDate(2026, 12, 1));
    clickAt(8);
    QTest::keyClicks(date, u"2025"_s);
    EXPECT_EQ(date->date(), QDate(2025, 12, 1));
}

// A field with a display format shows it in an edit bound to it while the edit does not have the focus,
// and its plain value while the user edits it; what the user types is written, then shown formatted.
TEST(WindowMechanics, EditsShowTheFieldsDisplayFormat)
{
    Products products;
    products.setDisplayFormat(u"Preco"_s, u"#,##0.00"_s);
    QWidget window;
    auto* price = new QLineEdit(&window);
    auto* next = new QLineEdit(&window);
    new ui::LineEditBinder(&products, u"Preco"_s, price);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(price);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString formatted = products.field(u"Preco").displayText(); // 12,50 in pt_BR
    EXPECT_EQ(price->text(), formatted);
    price->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(price->text(), products.field(u"Preco").asString());
    price->selectAll();
    QTest::keyClicks(price, QLocale().toString(3.1));
    next->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(products.field(u"Preco").asFloat(), 3.1);
    EXPECT_EQ(price->text(), products.field(u"Preco").displayText());
    EXPECT_NE(price->text(), products.field(u"Preco").asString());

    // An edit of a field without a display format keeps its text and cursor as they are.
    auto* description = new QLineEdit(&window);
    new ui::LineEditBinder(&products, u"Descricao"_s, description);
    layout->addWidget(description);
    description->show();
    description->setCursorPosition(3);
    description->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(description->cursorPosition(), 3);
}

// An empty date edit takes a date typed in the edit's format, with or without its separators, also
// when the date typed is today's; leaving it untouched keeps the field empty; its calendar opens on today.
TEST(WindowMechanics, AnEmptyDateTakesATypedDate)
{
    ui::installDateTypingRule();
    const QDate today = QDate::currentDate();
    struct Case
    {
        const char* name;
        QString typed; // empty: focus in and out without typing
        QDate expected;
    };
    const Case cases[] = {
        {"today, with separators", today.toString(u"dd/MM/yyyy"_s), today},
        {"without separators", u"01022025"_s, QDate(2025, 2, 1)},
        {"with separators", u"31/01/2024"_s, QDate(2024, 1, 31)},
        {"nothing typed", QString(), QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Products products;
        products.next(); // its date is empty
        QWidget window;
        auto* date = new QDateEdit(&window);
        date->setDisplayFormat(u"dd/MM/yyyy"_s);
        date->setCalendarPopup(true);
        auto* next = new QLineEdit(&window);
        new ui::DateEditBinder(&products, u"Data"_s, date);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(date);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, c.typed);
        next->setFocus(Qt::TabFocusReason);
        const db::Field field = products.field(u"Data");
        if (c.expected.isValid()) {
            EXPECT_EQ(field.asDate(), c.expected);
            EXPECT_EQ(date->text(), c.expected.toString(u"dd/MM/yyyy"_s));
        } else {
            EXPECT_TRUE(field.isNull());
            EXPECT_EQ(date->text(), u" "_s);
            EXPECT_EQ(products.state(), db::DatasetState::Browse);
            // The calendar of the empty edit opens on today, not on the edit's minimum date.
            date->setFocus(Qt::MouseFocusReason);
            QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
            QCoreApplication::processEvents();
            ASSERT_TRUE(date->calendarWidget()->isVisible());
            EXPECT_EQ(date->calendarWidget()->selectedDate(), today);
            EXPECT_EQ(date->calendarWidget()->yearShown(), today.year());
            QTest::keyClick(date->calendarWidget(), Qt::Key_Escape);
            EXPECT_TRUE(products.field(u"Data").isNull()); // looking at the calendar chose nothing
        }
    }
}

namespace {

class Probe : public QDialog
{
    Q_OBJECT
public:
    explicit Probe(int* alive, QWidget* parent = nullptr)
        : QDialog(parent)
        , m_alive(alive)
    {
        ++*m_alive;
    }
    ~Probe() override { --*m_alive; }
    QString text;

private:
    int* m_alive;
};

} // namespace

// The typed opener creates the window, lets the caller fill and read it, shows it through the modal
// runner and frees it, also when the window fails.
TEST(WindowMechanics, TypedOpenerFillsShowsReadsAndFrees)
{
    test::ModalScript modal;
    int alive = 0;
    QString seen;
    modal.on(u"Probe"_s, [&](QDialog& d) {
        seen = static_cast<Probe&>(d).text;
        static_cast<Probe&>(d).text = u"answered"_s;
        return int(QDialog::Accepted);
    });
    QString read;
    const int result = ui::openModalWith<Probe>(
        ui::Trim::Yes, [](Probe& p) { p.text = u"filled"_s; }, [&](Probe& p) { read = p.text; }, &alive);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(seen, u"filled"_s);
    EXPECT_EQ(read, u"answered"_s);
    EXPECT_EQ(alive, 0);

    modal.on(u"Probe"_s, [](QDialog&) -> int { throw std::runtime_error("falhou"); });
    EXPECT_THROW(ui::openModal<Probe>(ui::Trim::No, &alive), std::runtime_error);
    EXPECT_EQ(alive, 0);
}

// A control's command: errors reach the standard error box, an Abort ends it silently.
TEST(WindowMechanics, CommandsConnectedToControlsShowErrorsAndStopOnAbort)
{
    test::ScriptedMessages messages;
    QWidget window;
    auto* failing = new QPushButton(&window);
    auto* aborting = new QPushButton(&window);
    int after = 0;
    ui::onCommand(failing, &QPushButton::clicked, &window,
                  [] { throw db::Error(u"Tabela 'x' não existe"_s); });
    ui::onCommand(aborting, &QPushButton::clicked, &window, [&] {
        throw ui::Abort();
        ++after; // NOLINT: never reached
    });
    failing->click();
    aborting->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, u"Tabela 'x' não existe"_s);
    EXPECT_EQ(messages.shown()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(after, 0);
}

// A COMMIT of unknown outcome: the message says the screen was refreshed only when the window's refresh
// read it again; a refresh that failed leaves the message as the layer wrote it (check the data).
TEST(WindowMechanics, UnknownOutcomeSaysRefreshedOnlyAfterTheRefresh)
{
    const db::CommitOutcomeUnknownError lost(u"Lost connection to server during query"_s, 2013);
    const QString refreshed = u"A tela foi atualizada"_s;
    EXPECT_FALSE(lost.message().contains(refreshed));
    EXPECT_TRUE(lost.message().contains(u"Confira os dados antes de repetir."_s));
    for (const bool refreshFails : {false, true}) {
        SCOPED_TRACE(refreshFails);
        int refreshes = 0;
        try {
            ui::refreshingOnUnknownOutcome([&]() -> int { throw lost; },
                                           [&] {
                                               ++refreshes;
                                               if (refreshFails)
                                                   throw db::Error(u"servidor fora do ar"_s);
                                           });
            ADD_FAILURE() << "no error";
        } catch (const db::CommitOutcomeUnknownError& e) {
            EXPECT_EQ(e.message().contains(refreshed), !refreshFails);
            EXPECT_TRUE(e.message().contains(u"não é possível saber se ela foi gravada"_s));
            EXPECT_TRUE(e.message().contains(u"Lost connection to server during query"_s));
        }
        EXPECT_EQ(refreshes, 1);
    }
}

// A double-click on a button whose command lets events through (its question, progress window or
// message) runs the command once; the next press, once it has ended, runs it again.
TEST(WindowMechanics, ASecondPressWhileTheCommandRunsIsIgnored)
{
    QWidget window;
    auto* confirm = new QPushButton(u"Confirma"_s, &window);
    int runs = 0;
    ui::onCommand(confirm, &QPushButton::clicked, &window, [&] {
        ++runs;
        if (runs == 1) {
            confirm->click(); // the second click of the double-click, delivered while the first runs
            QCoreApplication::processEvents();
        }
    });
    confirm->click();
    EXPECT_EQ(runs, 1);
    confirm->click();
    EXPECT_EQ(runs, 2);

    // The same after a command that failed.
    test::ScriptedMessages messages;
    auto* failing = new QPushButton(&window);
    int failures = 0;
    ui::onCommand(failing, &QPushButton::clicked, &window, [&] {
        ++failures;
        throw db::Error(u"falhou"_s);
    });
    failing->click();
    failing->click();
    EXPECT_EQ(failures, 2);
}

// What a careless hand types into a bound edit is refused whole: a number the field cannot read puts
// back the value it held before the edit (never one read from the first keys typed), and a text edit
// takes no more characters than its column holds.
TEST(WindowMechanics, RefusedInputLeavesTheFieldAsItWas)
{
    test::ScriptedMessages messages;
    Products products;
    QWidget window;
    auto* form = new QGridLayout(&window);
    auto* price = new QLineEdit(&window);
    auto* description = new QLineEdit(&window);
    auto* memo = new QPlainTextEdit(&window);
    auto* other = new QLineEdit(&window);
    form->addWidget(new QLabel(u"Pr.&Custo:"_s, &window), 0, 0);
    form->addWidget(price, 0, 1);
    form->addWidget(new QLabel(u"Descrição"_s, &window), 1, 0);
    form->addWidget(description, 1, 1);
    form->addWidget(memo, 2, 1);
    form->addWidget(other, 3, 1);
    new ui::LineEditBinder(&products, u"Preco"_s, price);
    new ui::LineEditBinder(&products, u"Descricao"_s, description);
    new ui::MemoBinder(&products, u"Ativo"_s, memo);
    test::showActive(window);

    struct Case
    {
        QString typed;
        QVariant stored;
    };
    const Case cases[] = {
        {u"1e309"_s, 12.5},     // "1e30" on the way
        {u"1,234.5"_s, 12.5},   // "1,234" on the way
        {u"12,5abc"_s, 12.5},   // "12,5" on the way
        {u"-"_s, 12.5},         //
        {u"99,75"_s, 99.75},    // a number: stored
        {u"1.234,5"_s, 1234.5}, // with the thousands separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        products.cancel();
        products.first();
        messages.clear();
        price->setFocus();
        price->selectAll();
        QTest::keyClicks(price, c.typed);
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(products.field(u"Preco").value().toDouble(), c.stored.toDouble());
        EXPECT_EQ(messages.texts(),
                  c.stored == 12.5 ? QStringList{u"\"%1\" não é um valor válido para \"Pr.Custo\". O valor "
                                                 "anterior foi mantido."_s.arg(c.typed)}
                                   : QStringList{});
    }

    products.cancel();
    EXPECT_EQ(description->maxLength(), 40);
    description->setFocus();
    description->selectAll();
    QTest::keyClicks(description, QString(60, u'X'));
    EXPECT_EQ(products.field(u"Descricao").asString(), QString(40, u'X'));

    messages.clear();
    memo->setFocus();
    memo->insertPlainText(u"SIM"_s); // the column holds one character
    QApplication::processEvents();
    EXPECT_EQ(products.field(u"Ativo").asString(), u"S"_s);
    EXPECT_EQ(memo->toPlainText(), u"S"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"O texto foi limitado a 1 caracteres, o máximo deste campo."_s});
}

// A control or text-direction character pasted into a text is refused with the message of a refused value,
// the text before kept: in a bound field, a bound memo and an edit stored without a field (a reason).
// Accents and the characters a clerk types go through.
TEST(WindowMechanics, ControlAndDirectionCharactersAreRefusedInEveryText)
{
    test::ScriptedMessages messages;
    Products products;
    Products notes;
    QWidget window;
    auto* form = new QGridLayout(&window);
    auto* description = new QLineEdit(&window);
    auto* memo = new QPlainTextEdit(&window);
    auto* reason = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    form->addWidget(new QLabel(u"Descrição"_s, &window), 0, 0);
    form->addWidget(description, 0, 1);
    form->addWidget(new QLabel(u"Observação"_s, &window), 1, 0);
    form->addWidget(memo, 1, 1);
    form->addWidget(new QLabel(u"Motivo da Alteração"_s, &window), 2, 0);
    form->addWidget(reason, 2, 1);
    form->addWidget(other, 3, 1);
    new ui::LineEditBinder(&products, u"Descricao"_s, description);
    new ui::MemoBinder(&notes, u"Descricao"_s, memo);
    ui::refuseForbiddenCharacters(reason);
    reason->setText(u"INVENTARIO"_s);
    test::showActive(window);

    const auto paste = [](QWidget* target, const QString& text) {
        QApplication::clipboard()->setText(text);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    };
    const auto refused = [](const QString& caption) {
        return u"\"OCULOS\uFFFDSOLAR\" não é um valor válido para \"%1\". O valor anterior foi mantido."_s
            .arg(caption);
    };
    const char16_t forbidden[] = {0x0000, 0x0007, 0x001B, 0x007F, 0x0085, 0x061C, 0x200E,
                                  0x200F, 0x202A, 0x202D, 0x202E, 0x2066, 0x2067, 0x2069};
    for (const char16_t c : forbidden) {
        SCOPED_TRACE(static_cast<int>(c));
        const QString typed = u"OCULOS"_s + QChar(c) + u"SOLAR"_s;
        messages.clear();
        paste(description, typed);
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(products.field(u"Descricao").asString(), u"ARMACAO"_s);
        EXPECT_EQ(description->text(), u"ARMACAO"_s);
        paste(reason, typed);
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(reason->text(), u"INVENTARIO"_s);
        memo->setFocus();
        memo->selectAll();
        memo->insertPlainText(typed);
        QApplication::processEvents();
        EXPECT_EQ(notes.field(u"Descricao").asString(), u"ARMACAO"_s);
        EXPECT_EQ(messages.texts(), (QStringList{refused(u"Descrição"_s), refused(u"Motivo da Alteração"_s),
                                                 refused(u"Observação"_s)}));
    }

    messages.clear();
    paste(description, u"ÓCULOS AÇÃO\tÚNICO"_s);
    other->setFocus();
    paste(reason, u"AJUSTE DE INVENTÁRIO"_s);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(products.field(u"Descricao").asString(), u"ÓCULOS AÇÃO\tÚNICO"_s);
    EXPECT_EQ(reason->text(), u"AJUSTE DE INVENTÁRIO"_s);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// A number box refuses a number past its range or with too many decimals with a message naming the
// range, and goes back to the value it had: nothing cut on the way is left for a command to store.
TEST(WindowMechanics, ANumberBoxRefusesWhatItCannotHold)
{
    test::ScriptedMessages messages;
    ui::installNumberRangeRule();
    QWidget window;
    auto* quantity = new QDoubleSpinBox(&window);
    quantity->setRange(0, 999999.99);
    quantity->setDecimals(2);
    auto* whole = new QSpinBox(&window);
    whole->setRange(0, 9999);
    auto* other = new QLineEdit(&window);
    test::showActive(window);
    const QString range =
        u"Valor não aceito: digite um número de 0,00 a 999.999,99 com no máximo 2 casa(s) decimal(is)."_s;
    struct Case
    {
        QAbstractSpinBox* box;
        QString typed;
        double value;
        QString message;
    };
    const Case cases[] = {
        {quantity, u"1.000.000.000"_s, 0, range},
        {quantity, u"1,234"_s, 0, range},
        {quantity, u"25,5"_s, 25.5, {}},
        {whole, u"100000"_s, 0, u"Valor não aceito: digite um número inteiro de 0 a 9.999."_s},
        {whole, u"42"_s, 42, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.clear();
        quantity->setValue(0);
        whole->setValue(0);
        other->setFocus();
        c.box->setFocus();
        c.box->selectAll();
        QTest::keyClicks(c.box, c.typed);
        QApplication::processEvents();
        const double value = c.box == whole ? whole->value() : quantity->value();
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

namespace {

// A pick list over the groups with the two search options of the code lists.
class GroupList : public ui::PickListDialog
{
    Q_OBJECT
public:
    explicit GroupList(db::Dataset& groups)
        : ui::PickListDialog(groups, nullptr)
    {
        setBand(u"Localizar Grupo"_s);
        setColumns({{u"CodigoGrupo"_s, u"Codigo"_s}, {u"Descricao"_s, u"Descrição do Grupo"_s}});
        setSearchButtonShown(false);
        setSearchOptions({u"Código"_s, u"Descrição"_s}, 1);
    }

private:
    void searchTextChanged(const QString& text) override
    {
        if (text.isEmpty())
            return;
        if (searchOption() == 0)
            positionOn(u"CodigoGrupo"_s, text, {});
        else
            positionOn(u"Descricao"_s, text, {true, true});
    }
    void searchOptionChosen(int) override { clearSearch(); }
};

} // namespace

// Incremental positioning, the "Caracter Inválido" rule, and Cancel taking the list back to its row.
TEST(WindowMechanics, PickListPositionsRefusesBadTextAndCancelReturnsToTheRow)
{
    test::ScriptedMessages messages;
    Groups groups;
    groups.moveTo(2);
    GroupList list(groups);
    list.show();
    EXPECT_TRUE(test::child<QGroupBox>(list, u"rgLocalizar"_s)->isVisibleTo(&list));
    EXPECT_TRUE(test::child<QLabel>(list, u"lblDigite"_s)->isVisibleTo(&list));
    EXPECT_FALSE(test::child<QPushButton>(list, u"btnLocalizar"_s)->isVisibleTo(&list));
    EXPECT_EQ(test::child<QLabel>(list, u"lblBanda"_s)->text(), u"Localizar Grupo"_s);

    struct Case
    {
        const char* name = nullptr;
        QString typed;
        QStringList messages;
        int option = 0;
        int row = 0;
    };
    const Case cases[] = {
        {"description, any case, from the start", u"ar"_s, {}, 1, 1},
        {"description matching nothing keeps the row", u"ARZ"_s, {}, 1, 1},
        {"code equal to the number", u"3"_s, {}, 0, 2},
        {"letters for a code", u"A"_s, {u"Caracter Inválido"_s}, 0, 2},
        {"a lower-case letter for a code, refused once", u"b"_s, {u"Caracter Inválido"_s}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        test::child<QGroupBox>(list, u"rgLocalizar"_s)->findChildren<QRadioButton*>().at(c.option)->click();
        EXPECT_TRUE(test::child<QLineEdit>(list, u"edtLocalizar"_s)->text().isEmpty());
        QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), c.typed);
        EXPECT_EQ(groups.currentRow(), c.row);
        EXPECT_EQ(messages.texts(), c.messages);
        if (!c.messages.isEmpty())
            EXPECT_TRUE(test::child<QLineEdit>(list, u"edtLocalizar"_s)->text().isEmpty());
        else
            EXPECT_EQ(test::child<QLineEdit>(list, u"edtLocalizar"_s)->text(), c.typed.toUpper());
    }
    groups.moveTo(0);
    test::child<QPushButton>(list, u"btnCancelar"_s)->click();
    EXPECT_EQ(list.result(), QDialog::Rejected);
    EXPECT_EQ(groups.currentRow(), 2);
}

TEST(WindowMechanics, CentringPutsTheWindowInTheMiddleOfItsScreen)
{
    QDialog dialog;
    dialog.resize(300, 200);
    ui::centreOnScreen(&dialog);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(dialog.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(dialog.frameGeometry().center().y() - screen.center().y()), 1);
}

#include "WindowMechanicsTest.moc"

// A question of the program, through its own message boxes: the buttons read "Sim" and "Não", whatever
// the workstation's language, once Qt's Brazilian Portuguese texts are installed (as at start).
TEST(Translations, AQuestionHasPortugueseButtons)
{
    ASSERT_TRUE(ui::installPortugueseTranslations());
    auto scripted = ui::Messages::install(nullptr); // the program's own boxes, not the tests' script
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        for (QAbstractButton* button : box->buttons())
            captions << button->text().remove(u'&');
        // With ARDENO_SCREENSHOTS=<folder>, the question as the clerk sees it (not a check).
        if (const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS"); !folder.isEmpty())
            box->grab().save(folder + u"/pergunta-sim-nao.png"_s);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(ui::ask(u"Deseja excluir?"_s, u"Exclusão"_s));
    ui::Messages::install(std::move(scripted));
    captions.sort();
    EXPECT_EQ(captions, (QStringList{u"Não"_s, u"Sim"_s}));
}

// Alt with a letter that two buttons carry presses the first of them in tab order (not only moves the
// focus); a letter no button carries is not typed into the focused field.
TEST(WindowMechanics, SharedAcceleratorPressesTheFirstButton)
{
    ui::installAcceleratorRule();
    QWidget window;
    auto* search = new QLineEdit(&window);
    auto* first = new QPushButton(u"Por &Ncm"_s, &window);
    auto* second = new QPushButton(u"Tabela de &Ncm"_s, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(search);
    layout->addWidget(first);
    layout->addWidget(second);
    int firstPressed = 0;
    int secondPressed = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstPressed; });
    QObject::connect(second, &QPushButton::clicked, [&] { ++secondPressed; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    search->setFocus();
    QTest::keyClicks(search, u"abc"_s);
    QTest::keyClick(search, Qt::Key_N, Qt::AltModifier);
    QTest::qWait(200); // the press is animated
    EXPECT_EQ(firstPressed, 1);
    EXPECT_EQ(secondPressed, 0);
    search->setFocus();
    QTest::keyClick(search, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(search->text(), u"abc"_s);

    // A caption whose underlined letter the window released (an index letter) takes no key either.
    auto* letter = new QPushButton(u"&K"_s, &window);
    letter->setShortcut(QKeySequence());
    layout->addWidget(letter);
    int letterPressed = 0;
    QObject::connect(letter, &QPushButton::clicked, [&] { ++letterPressed; });
    letter->show();
    search->setFocus();
    QTest::keyClick(search, Qt::Key_K, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_EQ(letterPressed, 0);
    EXPECT_EQ(search->text(), u"abc"_s);
}

// A job nobody waits for any more (the clerk stopped waiting, the window went) is still alive when its
// later end calls run and read its outcome: the registry's call that lets it go runs first.
TEST(BackgroundWork, AnAbandonedJobLivesThroughEveryCallAtItsEnd)
{
    bool ended = false;
    std::exception_ptr seen;
    QObject context;
    {
        auto job = ui::BackgroundJob::start(
            u"teste"_s, [](const std::atomic<bool>&) { throw std::runtime_error("falhou"); });
        job->whenFinished(&context, [&ended, &seen, raw = job.get()] {
            seen = raw->failure();
            ended = true;
        });
    }
    QElapsedTimer clock;
    clock.start();
    while (!ended && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(seen);
}
