#pragma once

#include "db/Query.h"

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;

namespace Ui {
class TFrmRelatoriosPreco;
}

namespace ardeno::reports {

// The product report window: the radio group "Filtros para o Relatorios" whose options run at once,
// previewing a report or opening the option window of one.
class TFrmRelatoriosPreco : public QDialog
{
    Q_OBJECT
public:
    // Opens a window of another subsystem over this one (the fiscal check of option 11 is the fiscal
    // subsystem's; the module table hands its opener down).
    using WindowOpener = std::function<void(QWidget* parent)>;

    // The reports and the option windows read the store's database through `store`.
    explicit TFrmRelatoriosPreco(db::Connection& store, QWidget* parent = nullptr,
                                 WindowOpener fiscalCheck = {});
    ~TFrmRelatoriosPreco() override;

    // The option chosen last (-1 before the first), and how many options the group has.
    int chosen() const;
    static int optionCount();

    // The entries grouped by product for the average cost report.
    db::Query qryEntradas;

private:
    // What each option of the group runs, in the group's order.
    struct Option;
    static const Option options[];

    // What the options run. The direct reports:
    void relatorioProdutoCusto();
    void geralProduto();
    void produtoSemCodigoBarras();
    void produtoMinimo();
    void relatorioCustoMedio();
    void produtoSemCusto();
    // The option windows.
    void tabelaPreco();
    void grupoProd();
    void relatorioZerado1();
    void relatorioZerado();
    void rentabilidadeEstoque();
    void fornecedor();
    void grife();
    void fiscalErrado();

    void RadioGroup1Click(int option);

    db::Connection& m_store;
    WindowOpener m_fiscalCheck;
    std::unique_ptr<Ui::TFrmRelatoriosPreco> m_ui;
    QButtonGroup* m_options = nullptr;
};

} // namespace ardeno::reports
