#pragma once

#include "db/Query.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ardeno::reports {

// An option window of the product report window: a list to choose from (a lookup box in upper case
// showing the list's descriptions) or a set of filters, an OK button that previews the matching
// report and closes the window, and a cancel button.
class ReportOptionWindow : public QDialog
{
    Q_OBJECT
public:
    ~ReportOptionWindow() override;

    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    ReportOptionWindow(QWidget* parent, const QString& caption, const QString& heading);
    // What OK does before the window closes.
    virtual void confirmed() = 0;

    QLabel* lblTitulo = nullptr;
    QWidget* pnlOpcoes = nullptr;
};

// An option window choosing one row of a list by its description.
class ListOptionWindow : public ReportOptionWindow
{
    Q_OBJECT
public:
    ~ListOptionWindow() override;

    // The list, open while the window is shown.
    db::Query lista;
    QComboBox* cbLista = nullptr;

    // Chooses the row whose description is `text` as choosing it in the lookup box does.
    bool choose(const QString& text);
    // The key of the current row of the list (the first row when nothing was chosen).
    QVariant chosenKey();

protected:
    ListOptionWindow(QWidget* parent, const QString& caption, const QString& label, const QString& statement,
                     const QString& keyField, const QString& shownField);
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void openList();
    QString m_keyField;
    QString m_shownField;
};

// "Tabela de Preço por Grupo em Colunas": a group.
class TOpTabelaPreco : public ListOptionWindow
{
    Q_OBJECT
public:
    explicit TOpTabelaPreco(QWidget* parent = nullptr);

protected:
    void confirmed() override;
};

// "Relatorio Individual Por Grupo, Preço e Estoque": a group.
class TOPGrupoProd : public ListOptionWindow
{
    Q_OBJECT
public:
    explicit TOPGrupoProd(QWidget* parent = nullptr);

protected:
    void confirmed() override;
};

// "Relatorio de Estoque Por Fornecedor": a supplier.
class TOPFornecedor : public ListOptionWindow
{
    Q_OBJECT
public:
    explicit TOPFornecedor(QWidget* parent = nullptr);

protected:
    void confirmed() override;
};

// "Relatorio de Estoque Por Sub Grupo": a subgroup.
class TOPGrife : public ListOptionWindow
{
    Q_OBJECT
public:
    explicit TOPGrife(QWidget* parent = nullptr);

protected:
    void confirmed() override;
};

// "Tabela de Estoque Geral em Colunal/Grife": products with stock, or without.
class TOpRelatorioZerado1 : public ReportOptionWindow
{
    Q_OBJECT
public:
    explicit TOpRelatorioZerado1(QWidget* parent = nullptr);

    QRadioButton* rbComEstoque = nullptr; // "Com Estoque "
    QRadioButton* rbSemEstoque = nullptr; // "Sem Estoque"

protected:
    void confirmed() override;
};

// "Relatorio Estoque Geral Atual": products with stock, without stock, or all of them.
class TOpRelatorioZerado : public ReportOptionWindow
{
    Q_OBJECT
public:
    explicit TOpRelatorioZerado(QWidget* parent = nullptr);

    QRadioButton* rbComEstoque = nullptr; // "Com Estoque "
    QRadioButton* rbSemEstoque = nullptr; // "Sem Estoque"
    QRadioButton* rbGeral = nullptr;      // "Geral os Produtos"

protected:
    void confirmed() override;
};

} // namespace ardeno::reports
