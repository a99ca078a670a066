#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

// A list of row models in which every row is an object of its own: lists made from another
// one (a filtered view, the rows in one state) hold the same row objects, so a change made
// through one list is seen through every list that holds the row. Copying a RowList copies
// the list, not the rows; append() makes a new row object.
template <class Model> class RowList
{
    using Items = std::vector<std::shared_ptr<Model>>;

    template <class Value, class Base> class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Model;
        using difference_type = std::ptrdiff_t;
        using pointer = Value *;
        using reference = Value &;

        Iterator() = default;
        explicit Iterator(Base position)
            : _position(position)
        {
        }
        Value &operator*() const { return **_position; }
        Value *operator->() const { return _position->get(); }
        Iterator &operator++()
        {
            ++_position;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator previous = *this;
            ++_position;
            return previous;
        }
        bool operator==(const Iterator &other) const = default;

    private:
        Base _position{};
    };

public:
    using iterator = Iterator<Model, typename Items::const_iterator>;
    using const_iterator = Iterator<const Model, typename Items::const_iterator>;

    RowList() = default;

    int size() const { return int(_items.size()); }
    bool isEmpty() const { return _items.empty(); }

    // Preconditions: 0 <= index < size().
    Model &operator[](int index) { return *_items[std::size_t(index)]; }
    const Model &operator[](int index) const { return *_items[std::size_t(index)]; }
    Model &first() { return *_items.front(); }
    Model &last() { return *_items.back(); }

    // Appends a new row object holding a copy of `row`.
    void append(Model row) { _items.push_back(made(std::move(row))); }
    // Appends the row object at `index` of `other` (the two lists then share it).
    void appendShared(const RowList &other, int index)
    {
        _items.push_back(other._items[std::size_t(index)]);
    }
    // Puts a new row object holding a copy of `row` at `index` (0 <= index <= size()); the
    // other row objects stay where they are in memory.
    void insert(int index, Model row)
    {
        _items.insert(_items.begin() + index, made(std::move(row)));
    }
    // Puts the row object at `at` of `other` at `index` (the two lists then share it).
    void insertShared(int index, const RowList &other, int at)
    {
        _items.insert(_items.begin() + index, other._items[std::size_t(at)]);
    }
    void reserve(int count) { _items.reserve(std::size_t(count)); }
    void clear()
    {
        _items.clear();
        _block.reset();
    }

    // Takes out of this list the rows for which `drop(row)` is true (other lists holding them
    // keep them); returns how many were taken out.
    template <class Predicate> int removeIf(Predicate drop)
    {
        const auto before = _items.size();
        std::erase_if(_items, [&](const std::shared_ptr<Model> &item) {
            return drop(static_cast<const Model &>(*item));
        });
        return int(before - _items.size());
    }

    // The rows for which `keep(row)` is true, in order, sharing the row objects.
    template <class Predicate> RowList where(Predicate keep) const
    {
        RowList result;
        for (const std::shared_ptr<Model> &item : _items) {
            if (keep(static_cast<const Model &>(*item)))
                result._items.push_back(item);
        }
        return result;
    }

    // Orders the rows by `before` (a strict order on rows), keeping the order of equal ones.
    template <class Before> void sort(Before before)
    {
        std::stable_sort(
            _items.begin(), _items.end(),
            [&before](const std::shared_ptr<Model> &row, const std::shared_ptr<Model> &other) {
                return before(static_cast<const Model &>(*row), static_cast<const Model &>(*other));
            });
    }

    iterator begin() { return iterator(_items.cbegin()); }
    iterator end() { return iterator(_items.cend()); }
    const_iterator begin() const { return const_iterator(_items.cbegin()); }
    const_iterator end() const { return const_iterator(_items.cend()); }

private:
    std::shared_ptr<Model> made(Model row)
    {
        // Rows are placed in blocks that are never reallocated, one allocation for many rows;
        // each row still has its own owner count through the block's.
        if (!_block || _block->size() == _block->capacity()) {
            _block = std::make_shared<std::vector<Model>>();
            _block->reserve(_items.size() < 64 ? 16 : 1024);
        }
        _block->push_back(std::move(row));
        return std::shared_ptr<Model>(_block, &_block->back());
    }

    Items _items;
    std::shared_ptr<std::vector<Model>> _block;
};
