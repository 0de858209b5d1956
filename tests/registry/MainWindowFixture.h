#pragma once

#include "app/datamodule/TDM.h"
#include "registry/SiblingProgram.h"
#include "registry/TfrmProduto.h"
#include "support/ScriptedMessages.h"
#include "support/StartedDataModule.h"
#include "support/TestDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace ardeno::test {

using namespace Qt::StringLiterals;

// A started data module and a created, shown and active main window over the test databases.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"itensnota"_s, u"itenssaida"_s, u"itenstransferencia"_s,
                             u"produtofornecedor"_s, u"setup_i"_s, u"configuracao"_s});
        m_db = TestDatabase::connect();
        m_db->execute(u"INSERT INTO configuracao (Nome) VALUES ('LOJA TESTE')"_s);
        m_db->execute(u"INSERT INTO setup_i (USUARIO, setor, alteraestoque) VALUES "
                      "('GERENTE', 'GERENCIAL', 'S')"_s);
        ASSERT_TRUE(m_dm.startOnTestDatabases()); // creates the deleted-products table
        m_db->execute(u"DELETE FROM produtosexcluidos"_s);
        m_frm = std::make_unique<registry::TfrmProduto>(m_dm.MyConnection1);
        ASSERT_TRUE(m_frm->FormCreate({u"Ardeno"_s, u"ARDENO"_s, u"GERENTE"_s}));
        test::showActive(*m_frm);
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
            m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, TipoProduto) VALUES "
                          "(%1, 'PRODUTO %1', 'F')"_s.arg(i));
    }

    // Lists every product ("Tipo Produto Não Fiscal e Ambos") and goes to the first row.
    void listAll()
    {
        QTest::mouseClick(test::child<QPushButton>(*m_frm, u"Panel4"_s), Qt::LeftButton);
        ASSERT_TRUE(qry().isActive());
        qry().first();
    }

    db::Query& qry() { return m_frm->datasets().QRY1; }
    int count(const QString& sql) { return m_db->selectValue(sql).toInt(); }

    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, key, modifiers);
    }

    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    test::StartedDataModule m_dm;
    std::unique_ptr<registry::TfrmProduto> m_frm;
};

} // namespace ardeno::test
