#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace ardeno::db {
class Connection;
}

namespace ardeno::catalogue {

// Where the group correction reads and writes: the products through one connection (the correction's
// own, configured in CORRECAOGRUPOS), the groups through another (the store's).
struct GroupCorrectionSources
{
    db::Connection& products;
    db::Connection& groups;
};

// A product the correction listed: one that had no group description (null).
struct GroupCorrectionRow
{
    QVariant controle;
    QVariant codigoProduto;
    QString descricao;
    bool corrected = false; // given its group's description; false when its group is missing
};

// What a correction did: the products listed, in the order read, and how many were given a description.
struct GroupCorrectionOutcome
{
    QList<GroupCorrectionRow> listed;
    int corrected = 0;
};

// The group correction: fills the group description of the products that have none (null) from the
// group table. Each product is stored on its own as it is corrected, a one-statement unit
// (db::runUnit); a product without a group code, or whose group is missing, is left as it is. No
// questions and no messages: the window says what it has to before and after.
class GroupCorrection
{
public:
    // `listed` is told each product as soon as it is done (the window shows the rows as they go).
    static GroupCorrectionOutcome run(const GroupCorrectionSources& sources,
                                      const std::function<void(const GroupCorrectionRow&)>& listed = {});
};

} // namespace ardeno::catalogue
