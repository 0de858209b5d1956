#pragma once

#include "db/Query.h"

#include <QDialog>

class QPushButton;
class QRadioButton;
class QTableView;

namespace ardeno::fiscal {

// The product rows of a check, edited in place in the grid: a change is written to produto when the
// user leaves the row.
class TFrmFiscalErrado01 : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFiscalErrado01(QWidget* parent = nullptr);
    ~TFrmFiscalErrado01() override;

    db::Query tbProduto;
    QRadioButton* rbGeral = nullptr; // "Geral de Produtos com Campos Fora de Padrão para Venda Fiscal"
    QTableView* grdProdutos = nullptr;
    QPushButton* btnImpressao = nullptr;
    QPushButton* btnFechar = nullptr;

    // The statement of the list: products with a description and any fiscal field out of standard.
    static QString statement();
    // Reads the list again (the window does so each time it becomes active).
    void carregar();
    // "Impressão": the printed list over the rows shown.
    void imprimir();

protected:
    void changeEvent(QEvent* event) override;
    void done(int result) override;
};

// "Verificar Cest" / "Verificar Ncm": the products whose code is missing or shorter than it should be,
// listed on "&Verificar" and corrected in place.
class TFrmVerificarCampo : public QDialog
{
    Q_OBJECT
public:
    ~TFrmVerificarCampo() override;

    db::Query consulta; // MyCest or MyNcm
    QTableView* grdProdutos = nullptr;
    QPushButton* pnlVerificar = nullptr;
    QPushButton* pnlSair = nullptr;

    void verificar();

protected:
    TFrmVerificarCampo(QWidget* parent, const QString& heading, const QString& datasetName,
                       const QStringList& statement);
    void done(int result) override;
};

class TFrmVerificarCest : public TFrmVerificarCampo
{
    Q_OBJECT
public:
    explicit TFrmVerificarCest(QWidget* parent = nullptr);
    static QStringList statement();
};

class TFrmVerificarNcm : public TFrmVerificarCampo
{
    Q_OBJECT
public:
    explicit TFrmVerificarNcm(QWidget* parent = nullptr);
    static QStringList statement();
};

} // namespace ardeno::fiscal
