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
// copies their products in stock into the work table produtotemp and previews the costed stock report.
// The work table is this session's own copy of the shared table (a temporary table of the same name
// on the store connection), so two workstations preparing the report never see each other's rows.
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

    // The statements that pick the products of one group and of every group.
    static QString groupStatement();
    static QString allGroupsStatement();
    // Copies the products picked by `statement` (with `group` as its :Mgrupo when valid) into the work
    // table of `connection` in one statement on the server, `order` giving the rows their order; returns
    // the number of rows copied.
    static quint64 copyProducts(db::Connection& connection, const QString& statement, const QVariant& group,
                                const QString& order);
    // "G&erar Relatorios" without its questions: empties the work table of `connection` when `clear`, then
    // copies the products in stock of each group (CodigoGrupo values, in order), telling `progress` the
    // groups done, and calls `readBack` to read the table back; all on one session, run again whole when
    // that session is lost on the way. `copied` holds the table's rows: kept rows (clear false) lost with
    // an earlier session raise db::SessionRowsLostError.
    static void copyGroups(db::Connection& connection, const QVariantList& groups, bool clear,
                           db::SessionRows& copied, const std::function<void(int)>& progress = {},
                           const std::function<void()>& readBack = {});
    // What the clerk reads when the rows copied before went with a lost session.
    static QString lostRowsMessage();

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
    void emptyWorkTable();
    void showWorkTable();
    void previewReport();
    void setButtonsEnabled(bool on);
};

} // namespace ardeno::reports
