#pragma once

#include "app/StoreIdentity.h"
#include "db/Query.h"
#include "stock/exchange/ExchangeClosing.h"
#include "stock/exchange/ExchangePickLists.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>

namespace Ui {
class TFrmDevolucao01;
}

class QTableView;

namespace ardeno::stock {

// "Troca de Produtos": a customer's exchange at the counter. The incoming half (a nota of type "T")
// takes the goods brought back; "Fechar Entrada" puts them back into stock and creates the outgoing half
// (a saida), where the goods taken are entered; "&Calcular" compares the totals and prints the
// merchandise voucher when the store owes the customer; "&Fechar" takes the goods out of stock and
// settles the difference. Both closes are ExchangeClosing's, each in one unit of work: when one fails,
// nothing of it is stored and the window stays as it was.
//
// The window shows only the headers created while it is open. Products are found on the server by code
// when an item needs one; the pick lists search the server.
class TFrmDevolucao01 : public QDialog
{
    Q_OBJECT
public:
    // The window works on the store's database, for the store it runs in and the user logged in, and
    // prints the merchandise voucher on the voucher printer (Admin.ini's IMPRESSORAVALE; none: a preview).
    TFrmDevolucao01(db::Connection& connection, app::StoreIdentity store, QString login,
                    QString voucherPrinter, QWidget* parent = nullptr);
    ~TFrmDevolucao01() override;

    db::Query& nota() { return tbNota; }
    db::Query& itensNota() { return tbItensNota; }
    db::Query& saida() { return tbSaida; }
    db::Query& itensSaida() { return tbItensSaida; }

    // The window's heights: the incoming half alone, and both halves.
    static constexpr int incomingHeight = 380;
    static constexpr int fullHeight = 716;

    void done(int result) override;

private:
    // --- the clerk's actions
    void btnIncluirClick();   // "&Incluir"
    void SpeedButton1Click(); // "Fechar Entrada"
    void BitBtn2Click();      // "&Calcular"
    void BitBtn1Click();      // "&Fechar"

    // A product chosen in a half's product list.
    struct Chosen
    {
        double code = 0;
        QString description;
        double price = 0;
        double cost = 0;
    };

    // One half of the exchange: the incoming (the note and the goods brought back, over the grid
    // "DBGrid1") or the outgoing (the sale and the goods taken, "DBGrid2"). Each item operation below is
    // written once and works on the half it is given; what differs between the halves is said here.
    struct Half
    {
        db::Query& header; // the note, or the sale
        db::Query& items;
        db::Query& products; // the product list's rows
        // Opens the half's product list ("Localizar Produto") over its products.
        int (*openList)(db::Query& products, QWidget* parent) = nullptr;
        // Entering the grid stores a header being inserted. The outgoing one of a new exchange is not:
        // "Fechar Entrada" creates it.
        bool storesNewHeader = false;
        // Leaving a column up to this one looks the typed code up.
        int lastLookupColumn = 0;
        // The description the look-up writes into the item, at most this long (0: none).
        int lookupDescriptionLength = 0;
        // The description the product list writes into the item, at most this long.
        int listDescriptionLength = 0;
        // The product list also writes the price and cost, and after Cancel fills the item with the product
        // it chose last (the outgoing half).
        bool listRemembersChoice = false;
        QTableView* grid = nullptr;
        std::optional<Chosen> lastChosen;
    };

    // --- the item grids, each operation over its half
    void enterGrid(Half& half);              // the grid gets the focus: the header is stored
    void postHeader(Half& half);             // the header being inserted or edited, stored in a unit
    void leaveGrid(Half& half);              // it loses it to another control: a pending row is stored
    void appendItem(Half& half);             // Insert, or Down on the last row: a new row
    void columnExit(Half& half, int column); // leaving a column: the code typed is looked up
    void chooseProduct(Half& half);          // the ellipsis of "Codigo": the product list
    void removeItem(Half& half);             // the grid's pop-up "Excluir Item" / "Excluir"

    void FormShow();
    void showBars();
    void setHalves(bool both);
    void updateTotals();
    double incomingTotal() const;
    double outgoingTotal() const;
    ExchangeContext context() const;
    void reopenCreated();
    // After a close of unknown outcome: the notes, totals and buttons as the server holds them.
    void refreshAfterUnknownOutcome();
    void btnAlterarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnAlterarSClick();
    void btnExcluirSClick();
    void btnGravarSClick();
    void btnCancelarSClick();
    void printVoucherFor(double incoming, double outgoing);
    // Looks the code up on the server; the product's row, or none.
    bool findProduct(db::Query& product, double code);
    void stockWarning(QTableView* grid, double quantity, double stock, int quantityColumn);
    void setupGrids();
    void commitCellEditors();

    std::unique_ptr<Ui::TFrmDevolucao01> m_ui;
    db::Connection& m_connection;
    app::StoreIdentity m_store;
    QString m_login;
    QString m_voucherPrinter;
    db::Query tbNota;
    db::Query tbItensNota;
    db::Query tbSaida;
    db::Query tbItensSaida;
    db::Query QryTotalEntrada;
    db::Query QryTotalSaida;
    db::Query tbProduto;
    db::Query tbProdutoS;
    db::Query tbFornecedor;
    db::Query tbFuncionario;
    db::Query tbConfiguracao;
    db::Query m_product; // the product of the item being entered, found by its code
    QMetaObject::Connection m_leavingGrid;

    QList<qint64> m_createdNotes;
    QList<qint64> m_createdSales;
    // > 0 while the headers and their item lists are opened again: their signals do not read the totals
    // each time; the caller reads them once when they stand.
    int m_totalsHeld = 0;
    QHash<qint64, qint64> m_incomingOf; // the note each created sale belongs to
    Half m_incoming;
    Half m_outgoing;
};

} // namespace ardeno::stock
