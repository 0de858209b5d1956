#pragma once

#include "db/Query.h"
#include "ui/PickListDialog.h"

namespace ardeno::fiscal {

// The twelve fiscal code pick lists as one design: a list shows an owner's code-table query,
// searches it as the user types (option 0 the code field, case-sensitive; option 1 the description
// field, ignoring case; both "begins with"), and writes the chosen row's code into the owner's current
// product row, putting it into edit state. The product is not saved here: its owner saves it.
//
// Ten lists serve the fiscal data window (TFrmDadosFiscais), two the NCM box of the main window's tab
// "Campos Fiscais". They differ only in one row of a table of members (texts, table, fields, what is
// written and a few extras); each has its own thin class so that the modal runner and the tests know it
// by name.
//
// Choices made here:
// - The CST list's option "Descrição Mercadoria" searches and sorts DescricaoTribICMS, the description
//   of the taxation (the origin's description is the same on every row the list shows).
// - A product without an origin of goods: the CST list shows every CST row, unfiltered.
// - The CEST list opens on the first CEST of the product's NCM (the longest leading part of the NCM
//   that a CEST row names); choosing a code stays the only way to fill `cest`.
class FiscalPickList : public ui::PickListDialog
{
    Q_OBJECT
public:
    enum class Member
    {
        Aliquota,         // TFrmL_Tabela02
        Ncm,              // TfrmL_TabelaNcm01
        Cson,             // TfrmL_TabelaCson01
        Cst,              // TfrmL_TabelaCst01
        Cfop,             // TfrmL_TabelaCfop01
        Cest,             // TfrmL_TabelaCest01
        Cofins,           // TfrmL_TabelaCofins01
        Pis,              // TfrmL_TabelaPis01
        OrigemMercadoria, // TfrmL_TabelaOrigemMercadoria
        Ipi,              // TfrmL_TabelaIpi
        NcmProduto,       // TfrmL_TabelaNcmProduto (main window, "Consultar")
        LookupNcm,        // TFrmL_Ncm (main window, double-click on the NCM box)
    };

    Member member() const { return m_member; }
    db::Query& table() const { return m_table; }

    // The main window's NCM list: the NCM box's text stored by "Consultar"; when not empty it becomes
    // the search text each time the list is activated.
    void setStoredText(const QString& text) { m_storedText = text; }

    // A close of a member with a close handler closes its code table (the lookup leaves it open).
    void done(int result) override;

protected:
    FiscalPickList(Member member, db::Query& table, db::Dataset& product, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void searchTextChanged(const QString& text) override;
    void searchOptionChosen(int option) override;
    void rowDoubleClicked() override;
    void okClicked() override;

    void FormShow();
    void applyStoredText();
    void positionOnProductNcm();
    // Writes the chosen row into the product; false when there is no product row to write into.
    bool writeChosenRow();

    Member m_member;
    db::Query& m_table;
    db::Dataset& m_product;
    QString m_storedText;
    bool m_shown = false;
};

// "Localizar Tabela de Aliquota": codalq := the chosen desalq, cut to two characters.
class TFrmL_Tabela02 : public FiscalPickList
{
    Q_OBJECT
public:
    TFrmL_Tabela02(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Aliquota, table, product, parent)
    {}
};

// "Localizar Ncm": ncm := CODIGO_NCM.
class TfrmL_TabelaNcm01 : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaNcm01(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Ncm, table, product, parent)
    {}
};

// "Localizar Cson": cson := the number cson without decimals.
class TfrmL_TabelaCson01 : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaCson01(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Cson, table, product, parent)
    {}
};

// "Localizar Cst": the CST rows of the product's origin; csticms := TributacaoICMS, cst := Codigo_CST.
class TfrmL_TabelaCst01 : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaCst01(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Cst, table, product, parent)
    {}
};

// "Localizar Cfop": output operations only; cfop := MESMA_UF.
class TfrmL_TabelaCfop01 : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaCfop01(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Cfop, table, product, parent)
    {}
};

// "Localizar Cest": cest := Codigo_Cest.
class TfrmL_TabelaCest01 : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaCest01(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Cest, table, product, parent)
    {}
};

// "Localizar Cofins": cofins := CODIGO_CST_COFINS.
class TfrmL_TabelaCofins01 : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaCofins01(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Cofins, table, product, parent)
    {}
};

// "Localizar Pis": pis := CODIGO_CST_PIS.
class TfrmL_TabelaPis01 : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaPis01(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Pis, table, product, parent)
    {}
};

// "Localizar Origem Mercadoria": origemmercadoria := Codigo as text.
class TfrmL_TabelaOrigemMercadoria : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaOrigemMercadoria(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::OrigemMercadoria, table, product, parent)
    {}
};

// "Localizar Ipi": ipi := CODIGO_CST.
class TfrmL_TabelaIpi : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaIpi(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::Ipi, table, product, parent)
    {}
};

// The main window's NCM list ("Consultar"): its MyNcm; the main product's ncm := CODIGO_NCM.
class TfrmL_TabelaNcmProduto : public FiscalPickList
{
    Q_OBJECT
public:
    TfrmL_TabelaNcmProduto(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::NcmProduto, table, product, parent)
    {}
};

// The main window's NCM lookup (a double-click on the NCM box): its MyNcm, opened when the lookup is
// created and left open; OK puts the chosen code into the NCM box as if typed (the main product's ncm).
class TFrmL_Ncm : public FiscalPickList
{
    Q_OBJECT
public:
    TFrmL_Ncm(db::Query& table, db::Dataset& product, QWidget* parent = nullptr)
        : FiscalPickList(Member::LookupNcm, table, product, parent)
    {}
};

} // namespace ardeno::fiscal
