#pragma once

#include "Dataset.h"

namespace ardeno::db {

// A client-side table with declared fields and no database behind it.
class MemTable : public Dataset
{
    Q_OBJECT
public:
    explicit MemTable(QObject* parent = nullptr);
    // Removes every row; the table stays open.
    void emptyTable();

protected:
    void doOpen() override;
    void doClose() override {}
    int storedRowCount() const override { return 0; }
    QVariant storedValue(int, int, FieldType) const override { return {}; }
    void applyInsert(std::vector<QVariant>&, const std::vector<bool>&) override {}
    void applyUpdate(int, const std::vector<QVariant>&, const std::vector<bool>&) override {}
    void applyDelete(int) override {}
};

} // namespace ardeno::db
