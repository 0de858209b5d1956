#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ardeno::db {

// The rows of a result in the layer's own compact form. Rows are packed one after the other in large
// blocks; each row is a small header (a flag byte, a bitmap of its NULL columns and the end offset of
// every column, two bytes each while the row's data is under 64 KiB, four bytes beyond) followed by the
// column bytes. Any column of any row is reached in O(1), without a pointer per column.
class RowStore
{
public:
    struct Cell
    {
        const char* data = nullptr; // nullptr: NULL
        std::size_t length = 0;
    };

    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    RowStore(RowStore&&) = default;
    RowStore& operator=(RowStore&&) = default;
    ~RowStore() = default;

    // Empties the store for rows of `columns` columns.
    void reset(int columns);
    // Appends a row: values[i] == nullptr is NULL; lengths[i] is the byte length of values[i].
    void append(const char* const* values, const unsigned long* lengths);
    // Gives back the unused tail of the last block once every row is in.
    void finish();
    void clear() { reset(0); }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return m_columns; }
    Cell cell(int row, int column) const;
    bool isNull(int row, int column) const { return cell(row, column).data == nullptr; }
    // Bytes held by the rows (blocks and row index).
    std::size_t bytesUsed() const;

private:
    struct Block
    {
        std::unique_ptr<char[]> data;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };
    struct Location
    {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
    };
    char* reserve(std::size_t bytes, Location& where);

    int m_columns = 0;
    std::size_t m_bitmapBytes = 0;
    std::vector<Block> m_blocks;
    std::vector<Location> m_rows;
};

} // namespace ardeno::db
