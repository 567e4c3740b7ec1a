/*
 * Hands out a statement's rows one at a time and tells the owning transaction whether a fetch
 * found a row, reached the end or failed. The transaction lists its cursors by address, so
 * attaching adds an entry and destruction takes it out again. Reading values never advances the
 * row; only a fetch does.
 */
#include <algorithm>

#include "runtime/db/driver.hpp"
#include "runtime/db/transaction.hpp"

namespace rt::db {

cursor::~cursor() {
    unregister();
}

cursor::cursor(cursor&& o) noexcept {
    *this = std::move(o);
}

cursor& cursor::operator=(cursor&& o) noexcept {
    if (this == &o) return *this;
    unregister();
    auto* owner = o.owner_;
    o.unregister();
    stmt_ = std::move(o.stmt_);
    columns_ = std::move(o.columns_);
    first_pending_ = o.first_pending_;
    if (owner) attach(owner);
    return *this;
}

void cursor::attach(transaction* owner) {
    owner_ = owner;
    owner_->cursors_.push_back(this);
}

void cursor::unregister() {
    if (owner_) {
        auto& list = owner_->cursors_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    owner_ = nullptr;
    stmt_.reset();
}

// Called by the transaction when its connection goes away: the statement
// belongs to that connection and must not outlive it.
void cursor::detach() {
    // The transaction's list is left alone here, and a later fetch returns false without reporting
    // anything, as there is no owner to tell.
    owner_ = nullptr;
    stmt_.reset();
}

// A closed cursor stays known to its transaction, so that a fetch from it can
// still say that it failed.
void cursor::close() {
    stmt_.reset();
}

bool cursor::fetch() {
    if (!owner_ || !stmt_) {
        if (owner_) owner_->fail(-1, "the cursor is closed");
        return false;
    }
    // Starting a statement already reads up to its first row, so calling next() here would skip
    // it. With two rows, the fetches give row 1, row 2, then not found.
    if (first_pending_) {
        first_pending_ = false;
    } else if (auto r = stmt_->next(); r.failed()) {
        owner_->failed(r);
        return false;
    }
    if (!stmt_->has_row()) {
        owner_->not_found();
        return false;
    }
    owner_->succeed(1);
    return true;
}

value cursor::get(std::size_t i) const {
    return stmt_ ? stmt_->get(i) : value();
}

void cursor::read(std::size_t i, field& f) const {
    if (stmt_)
        stmt_->read(i, f);
    else
        f.type = value_type::null;
}

void cursor::read_row(std::span<field> out) const {
    if (stmt_)
        stmt_->read_row(out);
    else
        for (auto& f : out) f.type = value_type::null;
}

value field::to_value() const {
    switch (type) {
        case value_type::null:
            return {};
        case value_type::string:
            return value(text);
        case value_type::long_:
            return value(static_cast<long long>(whole));
        case value_type::decimal:
            return value(decimal::from_units(whole));
        case value_type::double_:
            return value(real);
        case value_type::date:
            return value(when.date);
        case value_type::time:
            return value(when.time);
        case value_type::datetime:
            return value(when);
    }
    return {};
}

std::vector<value> cursor::row() const {
    std::vector<value> r;
    // The column list survives closing, so a closed three-column cursor yields three nulls.
    for (std::size_t i = 0; i < columns_.size(); ++i) r.push_back(get(i));
    return r;
}

}  // namespace rt::db
