#pragma once

#include "db/Query.h"
#include "ui/PickListDialog.h"

namespace ardeno::catalogue {

// The lists from which the user picks the group, subgroup or brand of the product being edited in the
// main window. A list owns no dataset: it shows and searches the main window's group, subgroup or brand
// query, and writes into the main window's product dataset.
//
// "&Localizar" replaces the list query's statement with the list's search for the text typed (the new
// statement stays in force after the list closes). OK copies the chosen row's code and description into
// the product, leaving the product in edit state: the main window's save command stores it. "Cancelar"
// (or Escape) writes nothing and takes the query back to the row it was on.
//
// The three lists differ only in their texts, statements and fields, one row of a table each; each has
// its own class so that the modal runner and the tests know it by name.
class ClassificationPickList : public ui::PickListDialog
{
    Q_OBJECT
public:
    enum class Classification
    {
        Grupo,
        SubGrupo,
        Grife,
    };

protected:
    ClassificationPickList(Classification classification, db::Query& list, db::Dataset& product,
                           QWidget* parent);

private:
    void searchClicked() override; // "&Localizar"
    void okClicked() override;

    void runSearch(const QString& statement);
    void copyChosenRow();

    Classification m_classification;
    db::Query& m_list;
    db::Dataset& m_product;
};

// "Localizar Grupo": the main window's group query; OK sets the product's CodigoGrupo and Descricaogrupo.
class TFrmL_ProdutoGrupo : public ClassificationPickList
{
    Q_OBJECT
public:
    TFrmL_ProdutoGrupo(db::Query& list, db::Dataset& product, QWidget* parent = nullptr)
        : ClassificationPickList(Classification::Grupo, list, product, parent)
    {}
};

// "Localizar SubGrupo": the main window's subgroup query; OK sets the product's CodigoSubGrupo and
// DescricaosubGrupo.
class TFrmL_ProdutoSubGrupo : public ClassificationPickList
{
    Q_OBJECT
public:
    TFrmL_ProdutoSubGrupo(db::Query& list, db::Dataset& product, QWidget* parent = nullptr)
        : ClassificationPickList(Classification::SubGrupo, list, product, parent)
    {}
};

// "Localizar Grife": the main window's brand query; OK sets the product's CodigoGrife and DescricaoGrife.
class TFrmL_ProdutoGrife : public ClassificationPickList
{
    Q_OBJECT
public:
    TFrmL_ProdutoGrife(db::Query& list, db::Dataset& product, QWidget* parent = nullptr)
        : ClassificationPickList(Classification::Grife, list, product, parent)
    {}
};

} // namespace ardeno::catalogue
