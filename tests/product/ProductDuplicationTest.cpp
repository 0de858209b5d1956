// The duplication command by itself: a plain description of the product in, the new product's code out,
// with no list and no window behind it.
#include "product/ProductDuplication.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

TEST(ProductDuplication, StoresTheCopyWithItsOwnKeyAsItsCode)
{
    TestDatabase::reset({u"produto"_s});
    auto db = TestDatabase::connect();
    db->execute(
        u"INSERT INTO produto (CodigoProduto, Descricao, TipoProduto) VALUES (1234, 'OCULOS', 'F')"_s);

    product::ProductToCopy source;
    source.code = 1234;
    source.fields = {{u"Descricao"_s, u"OCULOS <SOLAR>"_s},
                     {u"Preco"_s, 99.9},
                     {u"PrecoCusto"_s, 40},
                     {u"bPercIPItPrd"_s, 5},
                     {u"UN"_s, u"PC"_s},
                     {u"mcompras"_s, 12.5}};
    source.today = QDate(2025, 4, 5);
    QStringList sent;
    db->setRecorder([&sent](const QString& statement) { sent << statement; });
    const product::DuplicationOutcome outcome = product::duplicateProduct(*db, source);
    db->setRecorder(nullptr);

    // Two round trips: the copy's INSERT with the START TRANSACTION, answered with its key; its code with
    // the unit's marker row and the COMMIT.
    const QString code = QString::number(outcome.code, 'f', 0);
    ASSERT_EQ(sent.size(), 5) << sent.join(u'\n').toStdString();
    EXPECT_EQ(sent[0], u"START TRANSACTION"_s);
    EXPECT_TRUE(sent[1].startsWith(u"INSERT INTO produto (`codalq`,`desalq`,`CodigoAntigo`,"_s))
        << sent[1].toStdString();
    EXPECT_TRUE(sent[1].endsWith(u",'S','A')"_s)) << sent[1].toStdString();
    EXPECT_EQ(sent[2], u"UPDATE produto SET CodigoProduto = %1 WHERE controle = %1"_s.arg(code));
    EXPECT_TRUE(sent[3].contains(u"unidadegravada"_s)) << sent[3].toStdString();
    EXPECT_EQ(sent[4], u"COMMIT"_s);

    EXPECT_GT(outcome.code, 0);
    EXPECT_EQ(db->selectValue(
                    u"SELECT CONCAT_WS('|', CodigoProduto = controle, Descricao, TipoProduto, Ativo, IPI, "
                    "Preco, PrecoCusto, bPercIPItPrd, un, valorcomipi, datalancamento, codfil) FROM produto "
                    "WHERE CodigoProduto = %1"_s.arg(outcome.code))
                  .toString(),
              u"1|OCULOS <SOLAR>|A|S|53|99.9|40|5|PC|12.5|2025-04-05|1"_s);
    EXPECT_EQ(db->selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 2);
}
