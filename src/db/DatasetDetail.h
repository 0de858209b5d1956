#pragma once

// What the dataset's files share (Dataset.cpp, DatasetView.cpp, DatasetRefresh.cpp). Only the database
// layer's own files include this.

#include <QVariant>

namespace ardeno::db::detail {

// The order of two field values, nulls first; texts compared with or without case.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive);

} // namespace ardeno::db::detail
