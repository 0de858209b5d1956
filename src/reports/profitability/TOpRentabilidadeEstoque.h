#pragma once

#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Unit.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TOpRentabilidadeEstoque;
}

namespace ardeno::reports {

// "Opção de Relatório Rentabilidade de Produto": chooses product groups one by one, or all of them,
// has their products in stock copied into the work table produtotemp (Profitability, this session's own
// table on the store connection) and previews the costed stock report.
class TOpRentabilidadeEstoque : public QDialog
{
    Q_OBJECT
public:
    // The groups, the products and the work table are the store's, on `store`.
    explicit TOpRentabilidadeEstoque(db::Connection& store, QWidget* parent = nullptr);
    ~TOpRentabilidadeEstoque() override;

    db::Query tbGrupo;               // the groups, by description
    db::MemTable tbGrupoSelecionado; // the groups chosen: CodigoGrupo, descricaoGrupo
    db::Query tbProdutoTemp;         // the work table, as the second grid shows it

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The button actions.
    void inserirGrupos();
    void todosGrupos();
    void limparDados();
    void gerarRelatorios();
    // The first grid's "Excluir Registro".
    void excluirRegistro();

    // The form: the group box (cbGrupo), the buttons, the two grids, the chart of the work table's stock
    // per group at cost and at the cash price (chtGrupos) and the progress bar.
    std::unique_ptr<Ui::TOpRentabilidadeEstoque> m_ui;
    db::Connection& m_store;
    db::SessionRows m_copied; // the work table's rows, which live in the session that copied them

    void chooseGroup(const QString& text);
    void showWorkTable();
    void previewReport();
    void setButtonsEnabled(bool on);
};

} // namespace ardeno::reports
