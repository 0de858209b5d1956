#include "db/Query.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "ui/DatasetModel.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace ardeno;
using ardeno::test::TestDatabase;

TEST(Support, ScriptedMessagesRecordAndAnswer)
{
    test::ScriptedMessages messages;
    messages.answerYes();
    ui::showMessage(QStringLiteral("Código em Branco !!!"), QStringLiteral("Atenção"), QMessageBox::Warning);
    EXPECT_TRUE(ui::ask(QStringLiteral("Confirma ?"), QStringLiteral("Atenção")));
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.shown()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages.shown()[1].defaultButton, QMessageBox::No);
    EXPECT_EQ(messages.shown()[1].buttons, QMessageBox::Yes | QMessageBox::No);
}

class NumberDialog : public QDialog
{
    Q_OBJECT
public:
    QLineEdit edit{this};
};

TEST(Support, ModalWindowsAreAnsweredInsteadOfBlocking)
{
    test::ModalScript modal;
    modal.on(QStringLiteral("NumberDialog"), [](QDialog& d) {
        static_cast<NumberDialog&>(d).edit.setText(QStringLiteral("42"));
        return int(QDialog::Accepted);
    });
    NumberDialog dialog;
    EXPECT_EQ(ui::runModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.edit.text(), QStringLiteral("42"));
    EXPECT_EQ(modal.opened(), QStringList{QStringLiteral("NumberDialog")});
}

TEST(Support, FontsExistForOffscreenRendering)
{
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// The grid asks the dataset only for the rows it paints.
TEST(Support, GridModelReadsOnlyPaintedRows)
{
    TestDatabase::reset({QStringLiteral("produto")});
    auto conn = TestDatabase::connect();
    conn->execute(QStringLiteral(
        "INSERT INTO produto (CodigoProduto, Descricao, Preco) SELECT seq, CONCAT('PRODUTO ', seq), "
        "seq * 1.5 FROM seq_1_to_5000"));
    db::Query q(conn.get());
    q.setSql(QStringLiteral("select * from produto order by CodigoProduto"));
    int calcs = 0;
    q.addCalculatedField(QStringLiteral("Dobro"), db::FieldType::Float);
    q.setDisplayFormat(QStringLiteral("Preco"), QStringLiteral("#,##0.00"));
    q.onCalcFields = [&](db::Dataset& ds) {
        ++calcs;
        ds.field(QStringLiteral("Dobro")).setAsFloat(ds.field(QStringLiteral("Preco")).asFloat() * 2);
    };
    q.open();
    ui::DatasetModel model(&q);
    model.setColumns({{QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                      {QStringLiteral("Preco"), QStringLiteral("Pr.Vista")},
                      {QStringLiteral("Dobro"), QStringLiteral("Dobro")}});
    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    view.grab(); // paint
    EXPECT_EQ(model.rowCount(), 5000);
    EXPECT_GT(calcs, 0);
    EXPECT_LT(calcs, 100);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("3,00"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Descrição"));
    q.moveTo(0);
    q.edit();
    q.field(QStringLiteral("Descricao")).setValue(QStringLiteral("EDITADO"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("EDITADO"));
    q.cancel();
}

#include "SupportTest.moc"
