#pragma once

#include "app/TDM.h"
#include "registry/SiblingProgram.h"
#include "registry/TfrmProduto.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "ui_TfrmProduto.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace ardeno::test {

// A started data module and a created, shown and active main window over the test databases.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({QStringLiteral("produto"), QStringLiteral("itensnota"),
                             QStringLiteral("itenssaida"), QStringLiteral("itenstransferencia"),
                             QStringLiteral("produtofornecedor"), QStringLiteral("setup_i"),
                             QStringLiteral("configuracao")});
        m_db = TestDatabase::connect();
        m_db->execute(QStringLiteral("INSERT INTO configuracao (Nome) VALUES ('LOJA TESTE')"));
        m_db->execute(QStringLiteral("INSERT INTO setup_i (USUARIO, setor, alteraestoque) VALUES "
                                     "('GERENTE', 'GERENCIAL', 'S')"));
        const QString ini = m_dir.filePath(QStringLiteral("Admin.ini"));
        TestDatabase::writeAdminIni(ini);
        ASSERT_TRUE(m_dm.start(ini)); // creates the deleted-products table
        m_db->execute(QStringLiteral("DELETE FROM produtosexcluidos"));
        m_frm = std::make_unique<registry::TfrmProduto>();
        ASSERT_TRUE(m_frm->FormCreate(
            {QStringLiteral("Ardeno"), QStringLiteral("ARDENO"), QStringLiteral("GERENTE")}));
        m_frm->show();
        QApplication::setActiveWindow(m_frm.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frm.get()));
        m_messages.clear();
    }

    void TearDown() override
    {
        registry::SiblingProgram::setProgramDirectory(QString());
        m_frm.reset();
    }

    // Products 1..n named so that the list by description keeps the codes in order.
    void addProducts(int count)
    {
        for (int i = 1; i <= count; ++i)
            m_db->execute(QStringLiteral("INSERT INTO produto (CodigoProduto, Descricao, TipoProduto) VALUES "
                                         "(%1, 'PRODUTO %1', 'F')")
                              .arg(i));
    }

    // Lists every product ("Tipo Produto Não Fiscal e Ambos") and goes to the first row.
    void listAll()
    {
        QTest::mouseClick(form().Panel4, Qt::LeftButton);
        ASSERT_TRUE(qry().isActive());
        qry().first();
    }

    Ui::TfrmProduto& form() { return m_frm->form(); }
    db::Query& qry() { return m_frm->datasets().QRY1; }
    int count(const QString& sql) { return m_db->selectValue(sql).toInt(); }

    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, key, modifiers);
    }

    test::ScriptedMessages m_messages;
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_db;
    app::TDM m_dm;
    std::unique_ptr<registry::TfrmProduto> m_frm;
};

} // namespace ardeno::test
