/*
 * Supplies the SQL text of product checks that list products whose fiscal codes are missing or of
 * the wrong length, and reads a check's rows again.
 */
#include "FiscalCheckQueries.h"

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

QString FiscalCheckQueries::outOfStandardStatement()
{
    // A product with a description is listed when any code is null or off its length (ncm 8, cson
    // 3, cfop 4, cst 3) or un is empty; an ncm of "1234567" (7 characters) is listed.
    return u"select controle,codigoproduto,descricao, "
           u"un,quantidade,ncm,cst,cfop,cson,codigogrupo,descricaogrupo "
           u"from produto where (descricao <> '') and ((ncm is null) or (length(ncm) <> 8) or "
           u"(cson is null) or (length(cson) <> 3) or (cfop is null) or (length(cfop) <> 4) or "
           u"(cst is null) or (length(cst) <> 3) or (un is null) or (un = '')) order by descricao"_s;
}

QStringList FiscalCheckQueries::cestStatement()
{
    // The statement comes as three parts: select, where and order by.
    return {
        u"select controle,codigoproduto,descricao,ncm,cest,cst,cson,cfop,ativo,enviarfiscal,enviafiscal from produto"_s,
        u"where (length(cest)<7) or (cest is null) and ((descricao <> ''))"_s, u"order by descricao"_s};
}

QStringList FiscalCheckQueries::ncmStatement()
{
    return {
        u"select controle,codigoproduto,descricao,ncm,cest,cst,cson,cfop,ativo,enviarfiscal,enviafiscal from produto"_s,
        u"where (length(ncm)<8) or (ncm is null) and ((descricao <> ''))"_s, u"order by descricao"_s};
}

void FiscalCheckQueries::reread(db::Query& check)
{
    // An edit still open is posted first, so the rows read again include it.
    if (check.isEditing())
        check.post();
    check.close();
    check.open();
}

} // namespace ardeno::fiscal
