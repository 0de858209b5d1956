#pragma once

#include "FiscalPickList.h"
#include "db/Query.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmDadosFiscais;
}

namespace ardeno::ui {
class LineEditBinder;
class VisibleRowsRefresh;
} // namespace ardeno::ui

namespace ardeno::fiscal {

// "Dados Fiscais Produtos": the products listed by one of ten searches, their fiscal codes
// shown below the list and changed mostly through the ten fiscal pick lists, the NCM, percentages and
// MVA typed. Opens with an empty list; one instance at a time, through which the lists reach the window's
// code tables and its product list QRY1.
//
// The list stays current at a bounded cost (re-reading the whole result every second froze
// the window on a long list): every second only the rows on screen are re-read by their keys
// (ui::VisibleRowsRefresh), never while a row is being edited, while a detail box holds text the user is
// typing, or while a re-read is still running; the current row stays. Rows added elsewhere appear on the
// next search or save.
class TFrmDadosFiscais : public QDialog
{
    Q_OBJECT
public:
    // The ten search buttons, in the window's order.
    enum class Search
    {
        Codigo,
        Referencia,
        Descricao,
        Aliquota,
        Ncm,
        Cest,
        Cfop,
        Csosn,
        Cst,
        Pis,
    };

    explicit TFrmDadosFiscais(db::Connection& connection, QWidget* parent = nullptr);
    ~TFrmDadosFiscais() override;

    // The live window, or null.
    static TFrmDadosFiscais* instance();

    // --- for the tests: the bounded re-read of the rows on screen
    ui::VisibleRowsRefresh& autoRefresh() { return *m_refresh; }

    // The statement a search sends for the text typed; its message when the box is empty.
    static QString statementFor(Search search, const QString& typed);
    static QString blankMessage(Search search);

    // Every close closes every dataset: a change not yet saved is lost.
    void done(int result) override;

    db::Query QRY1;
    db::Query TabelaAliquota;
    db::Query TabelaNcm;
    db::Query TabelaCest;
    db::Query TabelaCfop;
    db::Query TabelaCson;
    db::Query TabelaCst;
    db::Query TabelaPis;
    db::Query TabelaCofins;
    db::Query TabelaOrigemMercadoria;
    db::Query TabelaIPi;

private:
    void defineDatasets();
    void bindControls();
    void connectCommands();
    void search(Search which);
    void openCodeTables();
    void openList(FiscalPickList::Member member);
    bool detailBeingTyped() const;
    void btnSalvarClick();
    void btnCancelarClick();
    void navigate(void (db::Dataset::*move)());

    std::unique_ptr<Ui::TFrmDadosFiscais> m_ui;
    ui::LineEditBinder* m_cestBinder = nullptr;
    ui::VisibleRowsRefresh* m_refresh = nullptr;
};

} // namespace ardeno::fiscal
