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
    const product::DuplicationOutcome outcome = product::duplicateProduct(*db, source);

    EXPECT_GT(outcome.code, 0);
    EXPECT_EQ(db->selectValue(
                    u"SELECT CONCAT_WS('|', CodigoProduto = controle, Descricao, TipoProduto, Ativo, IPI, "
                    "Preco, PrecoCusto, bPercIPItPrd, un, valorcomipi, datalancamento, codfil) FROM produto "
                    "WHERE CodigoProduto = %1"_s.arg(outcome.code))
                  .toString(),
              u"1|OCULOS <SOLAR>|A|S|53|99.9|40|5|PC|12.5|2025-04-05|1"_s);
    EXPECT_EQ(db->selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 2);
}
