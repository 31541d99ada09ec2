#include "store/PinyinMatcher.h"

#include "store/AlnumSlot.h"
#include "store/ChineseText.h"

#include <bit>
#include <unordered_map>

namespace store {

PinyinMatcher::PinyinMatcher(std::string_view letters) : m_letters(letters)
{
    m_width = int(m_letters.size());
    m_done = std::uint64_t(1) << m_width;
    const int sets = readingSetCount();
    const auto width = std::size_t(m_width);
    // Each row's transitions, then kept once per kind: most rows spell
    // nothing of the word, and many others the same letters.
    std::vector<std::uint64_t> row(width);
    std::unordered_map<std::string_view, std::uint16_t> kindOfRow;
    m_kindOf.resize(std::size_t(sets + kAlnumSlots));
    // Room for every row up front: the keys of kindOfRow point into it.
    m_kinds.reserve(m_kindOf.size() * width);
    for (std::size_t r = 0; r < m_kindOf.size(); ++r) {
        std::fill(row.begin(), row.end(), 0);
        if (r < std::size_t(sets)) {
            for (std::uint16_t id : readingSet(int(r))) {
                const std::string_view reading = syllable(id);
                for (int j = 0; j < m_width; ++j)
                    for (std::size_t k = 0; k < reading.size() && j + int(k) < m_width &&
                                            m_letters[std::size_t(j) + k] == reading[k];
                         ++k)
                        row[std::size_t(j)] |= std::uint64_t(1) << (j + int(k) + 1);
            }
        } else {
            const int a = int(r) - sets;
            const char c = a < 10 ? char('0' + a) : char('a' + a - 10);
            for (int j = 0; j < m_width; ++j)
                if (m_letters[std::size_t(j)] == c)
                    row[std::size_t(j)] = std::uint64_t(1) << (j + 1);
        }
        const std::size_t kind = m_kinds.size() / width;
        m_kinds.insert(m_kinds.end(), row.begin(), row.end());
        const auto [at, added] = kindOfRow.try_emplace(
            std::string_view(reinterpret_cast<const char *>(&m_kinds[kind * width]), width * sizeof(std::uint64_t)),
            std::uint16_t(kind));
        if (!added)
            m_kinds.resize(kind * width);
        m_kindOf[r] = at->second;
    }
    m_kinds.shrink_to_fit();
    buildAutomaton();
}

void PinyinMatcher::buildAutomaton()
{
    // The sets of positions a run of text can leave the word at, found
    // from the empty one (position 0 alone, always reachable) by every kind
    // of row; a word whose text can leave it at too many gets no automaton.
    const std::size_t kinds = m_kinds.size() / std::size_t(m_width);
    std::vector<std::uint64_t> reached{0}; // state s: positions 1.. as bits
    std::unordered_map<std::uint64_t, std::uint8_t> stateOf{{0, 0}};
    std::vector<std::uint8_t> next; // per state, then per kind of row
    for (std::size_t s = 0; s < reached.size(); ++s) {
        const std::uint64_t from = 1 | reached[s];
        for (std::size_t k = 0; k < kinds; ++k) {
            const std::uint64_t *row = &m_kinds[k * std::size_t(m_width)];
            std::uint64_t to = 0;
            for (std::uint64_t f = from; f; f &= f - 1)
                to |= row[std::countr_zero(f)];
            if (to & m_done) {
                next.push_back(kSpelled);
                continue;
            }
            const auto [at, added] = stateOf.try_emplace(to, std::uint8_t(reached.size()));
            if (added) {
                if (reached.size() >= kSpelled)
                    return;
                reached.push_back(to);
            }
            next.push_back(at->second);
        }
    }
    m_states = int(reached.size());
    m_automaton.assign((kinds + 1) * std::size_t(m_states), 0); // the last row: back to 0
    for (std::size_t k = 0; k < kinds; ++k)
        for (std::size_t s = 0; s < reached.size(); ++s)
            m_automaton[k * std::size_t(m_states) + s] = next[s * kinds + k];
}

// The row of a folded character among the reading sets and the ASCII
// letters and digits after them; -1 for one that spells nothing.
int PinyinMatcher::rowOf(char32_t folded)
{
    if (folded < 0x80) {
        const int slot = alnumSlot(folded);
        return slot < 0 ? -1 : readingSetCount() + slot;
    }
    return readingSetOf(folded);
}

std::uint32_t PinyinMatcher::automatonRow(char32_t folded) const
{
    const int row = rowOf(folded);
    const std::size_t kind = row < 0 ? m_kinds.size() / std::size_t(m_width) // spells nothing
                                     : m_kindOf[std::size_t(row)];
    return std::uint32_t(kind) * std::uint32_t(m_states);
}

const std::uint64_t *PinyinMatcher::transitions(char32_t folded) const
{
    const int row = rowOf(folded);
    return row < 0 ? nullptr : &m_kinds[std::size_t(m_kindOf[std::size_t(row)]) * std::size_t(m_width)];
}

std::uint64_t PinyinMatcher::step(char32_t folded, std::uint64_t state) const
{
    const std::uint64_t *row = transitions(folded);
    if (!row)
        return 0;
    std::uint64_t next = 0;
    state &= m_done - 1;
    while (state) {
        next |= row[std::countr_zero(state)];
        state &= state - 1;
    }
    return next;
}

bool PinyinMatcher::matches(std::u32string_view folded) const
{
    std::uint64_t state = 0;
    for (char32_t c : folded) {
        state = step(c, state | 1);
        if (state & m_done)
            return true;
    }
    return false;
}

void PinyinMatcher::spans(std::u32string_view folded, std::vector<std::pair<int, int>> &out) const
{
    for (std::size_t first = 0; first < folded.size(); ++first) {
        std::uint64_t state = 1;
        for (std::size_t k = first; k < folded.size() && state; ++k) {
            state = step(folded[k], state);
            if (state & m_done) {
                out.emplace_back(int(first), int(k + 1));
                break;
            }
        }
    }
}

} // namespace store
