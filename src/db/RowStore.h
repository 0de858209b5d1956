#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // Moves every row of `other` (of the same columns) after this store's rows, without copying them;
    // `other` is left empty.
    void appendRows(RowStore&& other);
    void clear() { reset(0); }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return m_columns; }
    Cell cell(int row, int column) const
    {
        if (static_cast<unsigned>(row) >= m_rows.size() || static_cast<unsigned>(column) >= m_columnsU)
            return {};
        const char* base = m_rows[static_cast<std::size_t>(row)];
        const auto c = static_cast<std::size_t>(column);
        if ((static_cast<unsigned char>(base[1 + c / 8]) >> (c % 8)) & 1U)
            return {};
        const char* ends = base + 1 + m_bitmapBytes;
        if (base[0] == 0) {
            std::uint16_t range[2] = {0, 0};
            if (c > 0)
                std::memcpy(range, ends + (c - 1) * 2, 4);
            else
                std::memcpy(range + 1, ends, 2);
            return {base + m_narrowHeader + range[0], static_cast<std::size_t>(range[1] - range[0])};
        }
        std::uint32_t range[2] = {0, 0};
        if (c > 0)
            std::memcpy(range, ends + (c - 1) * 4, 8);
        else
            std::memcpy(range + 1, ends, 4);
        return {base + m_wideHeader + range[0], static_cast<std::size_t>(range[1] - range[0])};
    }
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
    char* reserve(std::size_t bytes);

    int m_columns = 0;
    unsigned m_columnsU = 0;
    std::size_t m_bitmapBytes = 0;
    std::size_t m_narrowHeader = 1; // flag byte, NULL bitmap, two-byte ends
    std::size_t m_wideHeader = 1;   // flag byte, NULL bitmap, four-byte ends
    std::vector<Block> m_blocks;
    std::vector<const char*> m_rows; // start of every row in its block
};

} // namespace ardeno::db
