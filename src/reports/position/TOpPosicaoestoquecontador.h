#pragma once

#include "db/Query.h"
#include "reports/position/PosicaoEstoqueCalculo.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QButtonGroup;

namespace Ui {
class TOpPosicaoestoquecontador;
}

namespace ardeno::reports {

// "Opção de Posição de Estoque para o Contador": computes the stock position at the end of the chosen
// day into the session's own work table, shows it in a grid where single values can be corrected and
// rows deleted, and prints it as a stock list or as the inventory register.
class TOpPosicaoestoquecontador : public QDialog
{
    Q_OBJECT
public:
    // The movements and products are read on `store`, into the shared entry and exit datasets; the work
    // table lives on `closings`.
    TOpPosicaoestoquecontador(db::Connection& store, db::Connection& closings, db::Query& tbEntrada,
                              db::Query& tbSaida, QWidget* parent = nullptr);
    ~TOpPosicaoestoquecontador() override;

    // The grid's dataset: the work table on the closings connection.
    db::Query qryVirtualEstoque;
    PosicaoEstoqueCalculo& calculo() { return m_calculo; }

    // The grid's statements.
    static QString gridStatement();       // after a computation
    static QString gridFilterStatement(); // then, for the grid
    static QString optionStatement(int option);

protected:
    void done(int result) override;

private:
    QDate dataAte() const;

    // "OK": computes the position, shows the grid and the negative-product message.
    void OKClick();
    // Stops a computation in progress (its work table is left empty).
    void cancel() { m_cancelRequested = true; }
    // An option of "Filtros para o Relatorios", as a click on it.
    void choose(int option);
    // "&Imprmir": the stock list of the grid's rows.
    void ImprimirClick();
    // "Deleta Registro": deletes the grid's current row from the work table after the question.
    void DeletaRegistroClick();

    bool showStep(const QString& step);
    void setComputing(bool on);
    void reopenGrid(const QString& statement);

    db::Connection& m_store;
    db::Connection& m_closings;
    std::unique_ptr<Ui::TOpPosicaoestoquecontador> m_ui;
    PosicaoEstoqueCalculo m_calculo;
    QButtonGroup* m_options = nullptr;
    QDate m_computedDate;
    bool m_computing = false;
    bool m_cancelRequested = false;
};

} // namespace ardeno::reports
