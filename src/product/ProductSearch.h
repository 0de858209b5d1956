#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

namespace ardeno::product {

class ProductDatasets;

// The searches of the product registry: the nine search buttons, the alphabetical index, the listing
// order and the two listing panels. Each replaces QRY1's statement; the window gives the search text
// and is told to show the list tab or focus the search field.
class ProductSearch
{
public:
    enum class Button
    {
        Codigo,         // SpeedButton5 "Por &Codigo"
        Descricao,      // SpeedButton7 "Por &Descrição"
        Referencia,     // TSpeedButton17 "Por& Referencia"
        Grupo,          // TSpeedButton11 "Por &Grupo"
        SubGrupo,       // TSpeedButton12 "Por &SubGrupo"
        Grife,          // TSpeedButton13 "Por Gri&fe"
        BarraComercial, // TSpeedButton15 "Barra &Comercial"
        BarraInterno,   // BitBtn1 "Barra &Interno"
        BarraTributario // BitBtn2 "Barra &Tributario"
    };
    enum class ListingOrder
    {
        Fiscal = 0,
        NaoFiscal = 1,
    };
    enum class Panel
    {
        Fiscal,          // Panel3 "Tipo Produto Fiscal"
        NaoFiscalEAmbos, // Panel4 "Tipo Produto Não Fiscal e Ambos"
    };

    struct WindowHooks
    {
        std::function<void()> showListTab;      // show the tab "Listagem"
        std::function<void()> focusSearchField; // put the focus in the search field
    };

    ProductSearch(ProductDatasets& datasets, WindowHooks hooks);

    // A search button with the search field's text as typed. Returns true when it found rows and the
    // field was not empty (the histories were then opened).
    bool search(Button button, const QString& typed);
    // A letter of the alphabetical index (A to Z); the window puts the letter into the search field.
    void searchLetter(QChar letter);
    void listInOrder(ListingOrder order);
    void listPanel(Panel panel);

    // The statement a search button sends for a search text (trimmed inside).
    static QString statementFor(Button button, const QString& typed);
    static QString statementForLetter(QChar letter);

    // The background of a list row that is not selected: from TipoProduto and os, exact and
    // case-sensitive; none for the grid's default.
    static std::optional<QColor> rowColour(const QString& tipoProduto, const QString& os);

private:
    ProductDatasets& m_datasets;
    WindowHooks m_hooks;
};

} // namespace ardeno::product
