#pragma once

#include "db/MemTable.h"
#include "db/Query.h"

#include <QDialog>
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
    explicit TOpRentabilidadeEstoque(QWidget* parent = nullptr);
    ~TOpRentabilidadeEstoque() override;

    db::Query tbGrupo;               // the groups, by description
    db::MemTable tbGrupoSelecionado; // the groups chosen: CodigoGrupo, descricaoGrupo
    db::Query tbProdutoTemp;         // the work table, as the second grid shows it

    // The form: the group box (cbGrupo), the buttons, the two grids, the chart of the work table's stock
    // per group at cost and at the cash price (chtGrupos) and the progress bar.
    Ui::TOpRentabilidadeEstoque& form() { return *m_ui; }

    // The button actions.
    void inserirGrupos();
    void todosGrupos();
    void limparDados();
    void gerarRelatorios();
    // The first grid's "Excluir Registro".
    void excluirRegistro();

    // The statements that pick the products of one group and of every group.
    static QString groupStatement();
    static QString allGroupsStatement();
    // Copies the products picked by `statement` (with `group` as its :Mgrupo when valid) into the work
    // table of `connection` in one statement on the server, `order` giving the rows their order; returns
    // the number of rows copied.
    static quint64 copyProducts(db::Connection& connection, const QString& statement, const QVariant& group,
                                const QString& order);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    std::unique_ptr<Ui::TOpRentabilidadeEstoque> m_ui;

    void chooseGroup(const QString& text);
    void emptyWorkTable();
    void showWorkTable();
    void previewReport();
    void setButtonsEnabled(bool on);
};

} // namespace ardeno::reports
