#pragma once

#include "db/Query.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class ListOptionWindow;
class TOpRelatorioZerado1;
class TOpRelatorioZerado;
} // namespace Ui

namespace ardeno::reports {

// An option window of the product report window: a list to choose from (a lookup box in upper case
// showing the list's descriptions) or a set of filters, an OK button ("btnOk") that previews the
// matching report and closes the window, and a cancel button ("btnCancelar"). Each shape has its form;
// the windows choosing a row of a list share one. The focus starts on OK.
class ReportOptionWindow : public QDialog
{
    Q_OBJECT
public:
    ~ReportOptionWindow() override;

protected:
    ReportOptionWindow(db::Connection& store, QWidget* parent);
    // The caption, the title band and the buttons of the form set up on this window.
    void setUpFrame(const QString& caption, QLabel* band, QPushButton* ok, QPushButton* cancel);
    // What OK does before the window closes.
    virtual void confirmed() = 0;

    // The store's database, which the list and the reports read.
    db::Connection& m_store;
};

// An option window choosing one row of a list by its description.
class ListOptionWindow : public ReportOptionWindow
{
    Q_OBJECT
public:
    ~ListOptionWindow() override;

    // The list, open while the window is shown.
    db::Query lista;

protected:
    ListOptionWindow(db::Connection& store, QWidget* parent, const QString& caption, const QString& label,
                     const QString& statement, const QString& keyField, const QString& shownField);
    // The key of the current row of the list (the first row when nothing was chosen).
    QVariant chosenKey();
    // The text of the lookup box.
    QString chosenText() const;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void openList();
    // Chooses the row whose description is `text` (the text typed into the lookup box).
    bool choose(const QString& text);

    std::unique_ptr<Ui::ListOptionWindow> m_ui;
    QString m_keyField;
    QString m_shownField;
};

// "Tabela de Preço por Grupo em Colunas": a group.
class TOpTabelaPreco : public ListOptionWindow
{
    Q_OBJECT
public:
    explicit TOpTabelaPreco(db::Connection& store, QWidget* parent = nullptr);

protected:
    void confirmed() override;
};

// "Relatorio Individual Por Grupo, Preço e Estoque": a group.
class TOPGrupoProd : public ListOptionWindow
{
    Q_OBJECT
public:
    explicit TOPGrupoProd(db::Connection& store, QWidget* parent = nullptr);

protected:
    void confirmed() override;
};

// "Relatorio de Estoque Por Fornecedor": a supplier.
class TOPFornecedor : public ListOptionWindow
{
    Q_OBJECT
public:
    explicit TOPFornecedor(db::Connection& store, QWidget* parent = nullptr);

protected:
    void confirmed() override;
};

// "Relatorio de Estoque Por Sub Grupo": a subgroup.
class TOPGrife : public ListOptionWindow
{
    Q_OBJECT
public:
    explicit TOPGrife(db::Connection& store, QWidget* parent = nullptr);

protected:
    void confirmed() override;
};

// "Tabela de Estoque Geral em Colunal/Grife": products with stock ("rbComEstoque"), or without
// ("rbSemEstoque").
class TOpRelatorioZerado1 : public ReportOptionWindow
{
    Q_OBJECT
public:
    explicit TOpRelatorioZerado1(db::Connection& store, QWidget* parent = nullptr);
    ~TOpRelatorioZerado1() override;

protected:
    void confirmed() override;

private:
    std::unique_ptr<Ui::TOpRelatorioZerado1> m_ui;
};

// "Relatorio Estoque Geral Atual": products with stock ("rbComEstoque"), without stock ("rbSemEstoque"),
// or all of them ("rbGeral").
class TOpRelatorioZerado : public ReportOptionWindow
{
    Q_OBJECT
public:
    explicit TOpRelatorioZerado(db::Connection& store, QWidget* parent = nullptr);
    ~TOpRelatorioZerado() override;

protected:
    void confirmed() override;

private:
    std::unique_ptr<Ui::TOpRelatorioZerado> m_ui;
};

} // namespace ardeno::reports
