/*
 * Packs result rows into large blocks, with one pointer per row in m_rows, so that cell() finds
 * any column from the row's header alone. reset() must come before the first append() to fix the
 * header sizes. append() writes each row either straight into the last block's free tail or, once
 * measured, into space from reserve(). finish() trims the last block and rebases its row pointers,
 * and appendRows() takes over another store's blocks whole, so a row pointer stays valid as long
 * as its block is kept.
 */
#include "RowStore.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace ardeno::db {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr unsigned char kWide = 1; // four-byte column offsets
// Largest data length that two-byte ends can hold; a row with more data gets four-byte ends.
constexpr std::size_t kNarrowLimit = std::numeric_limits<std::uint16_t>::max();

} // namespace

void RowStore::reset(int columns)
{
    // A negative count becomes zero. For 10 columns: bitmap (10+7)/8 = 2 bytes, narrow header
    // 1+2+20 = 23 bytes, wide header 1+2+40 = 43 bytes.
    m_columns = std::max(columns, 0);
    m_columnsU = static_cast<unsigned>(m_columns);
    m_bitmapBytes = (static_cast<std::size_t>(m_columns) + 7) / 8;
    m_narrowHeader = 1 + m_bitmapBytes + static_cast<std::size_t>(m_columns) * 2;
    m_wideHeader = 1 + m_bitmapBytes + static_cast<std::size_t>(m_columns) * 4;
    m_blocks.clear();
    m_rows.clear();
}

char* RowStore::reserve(std::size_t bytes)
{
    // A tail too small for the request is left behind for a new block; the space returned is
    // uninitialised, so the caller must write every byte it counts.
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < bytes) {
        Block block;
        block.capacity = std::max(kBlockBytes, bytes);
        block.data = std::make_unique_for_overwrite<char[]>(block.capacity);
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    char* out = block.data.get() + block.used;
    block.used += bytes;
    return out;
}

namespace {

// Writes a row at `out` with column ends of type End (two or four bytes); gives up, returning false, as
// soon as its data would pass `limit` bytes. On success `dataBytes` holds the bytes after the header.
template <typename End>
bool writeRow(char* out, std::size_t columns, std::size_t bitmapBytes, const char* const* values,
              const unsigned long* lengths, std::size_t limit, std::size_t& dataBytes)
{
    // Columns "ab", NULL, "xyz" give NULL bit 1, ends 2, 2, 5 and data "abxyz". A NULL column
    // still gets an end, equal to the previous one, because cell() takes a column's start from its
    // predecessor's end.
    out[0] = static_cast<char>(sizeof(End) == 4 ? kWide : 0);
    auto* bitmap = reinterpret_cast<unsigned char*>(out + 1);
    std::memset(bitmap, 0, bitmapBytes);
    char* ends = out + 1 + bitmapBytes;
    char* data = ends + columns * sizeof(End);
    std::size_t end = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        if (values[i]) {
            const std::size_t len = lengths[i];
            if (len > limit - end)
                return false;
            if (len > 0)
                std::memcpy(data + end, values[i], len);
            end += len;
        } else {
            bitmap[i / 8] = static_cast<unsigned char>(bitmap[i / 8] | (1U << (i % 8)));
        }
        const auto stored = static_cast<End>(end);
        std::memcpy(ends + i * sizeof(End), &stored, sizeof(End));
    }
    dataBytes = end;
    return true;
}

} // namespace

void RowStore::append(const char* const* values, const unsigned long* lengths)
{
    const auto n = static_cast<std::size_t>(m_columns);
    // Nearly every row: one pass straight into the free tail of the current block, counted only once
    // whole. A row that does not fit there, or whose data needs four-byte ends, is measured first and
    // written where it fits.
    if (!m_blocks.empty()) {
        Block& block = m_blocks.back();
        const std::size_t room = block.capacity - block.used;
        std::size_t dataBytes = 0;
        // If writeRow gives up part way, block.used is left untouched, so the bytes it wrote are
        // simply overwritten by the next row.
        if (room >= m_narrowHeader &&
            writeRow<std::uint16_t>(block.data.get() + block.used, n, m_bitmapBytes, values, lengths,
                                    std::min(room - m_narrowHeader, kNarrowLimit), dataBytes)) {
            m_rows.push_back(block.data.get() + block.used);
            block.used += m_narrowHeader + dataBytes;
            return;
        }
    }
    // Measured exactly, so the writeRow calls below cannot give up and their result is not
    // checked.
    std::size_t dataBytes = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (values[i])
            dataBytes += lengths[i];
    const bool wide = dataBytes > kNarrowLimit;
    if (wide && dataBytes > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("RowStore: row larger than 4 GiB");
    char* out = reserve((wide ? m_wideHeader : m_narrowHeader) + dataBytes);
    if (wide)
        writeRow<std::uint32_t>(out, n, m_bitmapBytes, values, lengths, dataBytes, dataBytes);
    else
        writeRow<std::uint16_t>(out, n, m_bitmapBytes, values, lengths, dataBytes, dataBytes);
    m_rows.push_back(out);
}

void RowStore::finish()
{
    if (m_blocks.empty())
        return;
    Block& last = m_blocks.back();
    // A free tail under an eighth of a block (128 KiB) is not worth copying the used bytes for.
    if (last.capacity - last.used < kBlockBytes / 8)
        return;
    auto smaller = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(last.used, 1));
    if (last.used > 0)
        std::memcpy(smaller.get(), last.data.get(), last.used);
    // The rows of the last block move with it.
    const char* oldBegin = last.data.get();
    const char* oldEnd = oldBegin + last.used;
    // The last block's rows are the last entries of m_rows, so the walk goes backwards and stops
    // at the first pointer outside it; std::less gives an order for pointers into different
    // buffers.
    const std::less<const char*> before;
    for (auto it = m_rows.rbegin(); it != m_rows.rend() && !before(*it, oldBegin) && before(*it, oldEnd);
         ++it)
        *it = smaller.get() + (*it - oldBegin);
    last.data = std::move(smaller);
    last.capacity = std::max<std::size_t>(last.used, 1);
    m_rows.shrink_to_fit();
}

void RowStore::appendRows(RowStore&& other)
{
    if (other.m_columns != m_columns)
        throw std::logic_error("RowStore: rows of another layout");
    // Blocks move whole, so the other store's row pointers stay valid in this one.
    for (Block& block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
    other.reset(m_columns);
}

std::size_t RowStore::bytesUsed() const
{
    std::size_t bytes = m_rows.capacity() * sizeof(const char*);
    for (const Block& block : m_blocks)
        bytes += block.capacity;
    return bytes;
}

} // namespace ardeno::db
