/*
 * Checks the test support that the window tests rely on. Scripted message boxes record what was
 * shown and answer questions. A modal script fills and accepts a dialog picked by class name
 * instead of blocking. Offscreen rendering has fonts. The grid model fetches only the rows it
 * paints from a large query. The read progress window cancels a long read. The database checks
 * reset or connect through TestDatabase and read the server's seq_1_to_N tables.
 */
#include "db/Query.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "ui/DatasetModel.h"
#include "ui/Messages.h"
#include "ui/ReadProgressWindow.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

TEST(Support, ScriptedMessagesRecordAndAnswer)
{
    test::ScriptedMessages messages;
    // The yes answer is queued before the calls, so ui::ask returns true from it while the warning
    // is only recorded.
    messages.answerYes();
    ui::showMessage(u"Código em Branco !!!"_s, u"Atenção"_s, QMessageBox::Warning);
    EXPECT_TRUE(ui::ask(u"Confirma ?"_s, u"Atenção"_s));
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].title, u"Atenção"_s);
    EXPECT_EQ(messages.shown()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages.shown()[1].defaultButton, QMessageBox::No);
    EXPECT_EQ(messages.shown()[1].buttons, QMessageBox::Yes | QMessageBox::No);
}

// Q_OBJECT gives the dialog the class name that ModalScript matches, "NumberDialog".
// SupportTest.moc, included below, supplies its meta-object code.
class NumberDialog : public QDialog
{
    Q_OBJECT
public:
    QLineEdit edit{this};
};

TEST(Support, ModalWindowsAreAnsweredInsteadOfBlocking)
{
    test::ModalScript modal;
    // The handler runs in place of the dialog's own event loop. It fills the edit, and its return
    // becomes runModal's result.
    modal.on(u"NumberDialog"_s, [](QDialog& d) {
        static_cast<NumberDialog&>(d).edit.setText(u"42"_s);
        return int(QDialog::Accepted);
    });
    NumberDialog dialog;
    EXPECT_EQ(ui::runModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.edit.text(), u"42"_s);
    EXPECT_EQ(modal.opened(), QStringList{u"NumberDialog"_s});
}

TEST(Support, FontsExistForOffscreenRendering)
{
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// The grid asks the dataset only for the rows it paints.
TEST(Support, GridModelReadsOnlyPaintedRows)
{
    TestDatabase::reset({u"produto"_s});
    auto conn = TestDatabase::connect();
    // Prices are seq times 1.5, so row 1 (CodigoProduto 2) is 3.0, shown as 3,00 by the #,##0.00
    // format.
    conn->execute(
        u"INSERT INTO produto (CodigoProduto, Descricao, Preco) SELECT seq, CONCAT('PRODUTO ', seq), "
        "seq * 1.5 FROM seq_1_to_5000"_s);
    db::Query q(conn.get());
    q.setSql(u"select * from produto order by CodigoProduto"_s);
    int calcs = 0;
    q.addCalculatedField(u"Dobro"_s, db::FieldType::Float);
    q.setDisplayFormat(u"Preco"_s, u"#,##0.00"_s);
    q.onCalcFields = [&](db::Dataset& ds) {
        ++calcs;
        ds.field(u"Dobro").setAsFloat(ds.field(u"Preco").asFloat() * 2);
    };
    q.open();
    ui::DatasetModel model(&q);
    model.setColumns(
        {{u"Descricao"_s, u"Descrição"_s}, {u"Preco"_s, u"Pr.Vista"_s}, {u"Dobro"_s, u"Dobro"_s}});
    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    // grab() paints the view now, and painting is what makes the model ask for rows and run
    // onCalcFields.
    view.grab(); // paint
    EXPECT_EQ(model.rowCount(), 5000);
    // Fewer than 100 calculations out of 5000 rows shows that only rows near the visible area were
    // computed.
    EXPECT_GT(calcs, 0);
    EXPECT_LT(calcs, 100);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), u"3,00"_s);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"Descrição"_s);
    // An edit to the current row shows through the model at once. cancel then puts the row back.
    q.moveTo(0);
    q.edit();
    q.field(u"Descricao").setValue(u"EDITADO"_s);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), u"EDITADO"_s);
    q.cancel();
}

#include "SupportTest.moc"

// The window of a long read: shown while rows arrive, its "Cancelar" stops the read on the server and
// leaves the dataset closed; the connection answers the next statement.
TEST(Support, ReadProgressWindowCancelsTheRead)
{
    // A delay of 0 shows the window as soon as the read starts, so the timer below finds it.
    auto monitor = std::make_shared<ui::ReadProgressMonitor>(0); // shown at once
    const auto previous = db::installReadMonitor(monitor);
    auto conn = TestDatabase::connect();
    db::Query q(conn.get());
    // A cross join of 100000 by 100000 rows, which only a cancel ends.
    q.setSql(u"select a.seq, b.seq as outro from seq_1_to_100000 a, seq_1_to_100000 b"_s);
    bool shown = false;
    QString text;
    // The single shot runs while q.open() is still reading, so it can check the window and press
    // its Cancelar mid-read.
    QTimer::singleShot(0, [&] {
        if (ui::ReadProgressWindow* window = monitor->window()) {
            shown = window->isVisible() && window->isModal();
            text = window->rowsLabel()->text();
            window->cancelButton()->click();
        }
    });
    EXPECT_THROW(q.open(), db::ReadCancelledError);
    // Put back right away so the next reads are not watched by the shown-at-once monitor.
    db::installReadMonitor(previous);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(text.contains(u"registros lidos"_s)) << text.toStdString();
    EXPECT_EQ(monitor->window(), nullptr);
    EXPECT_FALSE(q.isActive());
    // The connection still answers after the cancelled read, so the session is usable.
    EXPECT_EQ(conn->selectValue(u"SELECT 3"_s).toInt(), 3);

    // A short read under the default delay shows nothing and is not disturbed.
    auto quiet = std::make_shared<ui::ReadProgressMonitor>();
    // The default delay is longer than this 2000-row read, so no window is created.
    db::installReadMonitor(quiet);
    q.setSql(u"select seq from seq_1_to_2000"_s);
    q.open();
    db::installReadMonitor(previous);
    EXPECT_EQ(q.rowCount(), 2000);
    EXPECT_EQ(quiet->window(), nullptr);
}
