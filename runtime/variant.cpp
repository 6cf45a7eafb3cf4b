/*
 * Implements the out-of-line parts of Variant, centred on how texts are stored. Each text is one
 * counted block: a StringRep header followed by its characters and a terminating zero. The header
 * records where the block came from (operator new, malloc, a TextBatch page or a large mapping),
 * and release() returns it the same way. TextBuilder grows a malloc block and hands it to a
 * Variant, and TextBatch carves short texts out of shared large pages whose counts are settled
 * when the batch lets go of them. The rest covers strict equality, type names, bounds and a debug
 * rendering.
 */
#include "runtime/variant.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>

#include "runtime/array_data.h"
#include "runtime/large_pages.h"

namespace vb {

// A text's count is its own rather than RefCounted's, since a virtual destructor would add
// a pointer to every text a program holds (a large JSON tree holds hundreds of thousands).
// The empty text is one shared block that is never freed: empty cells cost nothing.
namespace {
// The empty text's count starts this high, so matched addRef and release calls never bring it to
// zero and release never tries to free the static block.
constexpr int32_t kPinned = int32_t(1) << 30;
}

static_assert(sizeof(Variant) <= 24, "a Variant must stay within 24 bytes");
// chars() is the address just past the header, so the header's alignment must be at least
// char16_t's for the characters to be aligned.
static_assert(alignof(Variant::StringRep) >= alignof(char16_t));

namespace {
// The shared empty text: a header and its terminating zero.
struct EmptyText {
    // The count is pinned, and mark, origin and size are all zero. The origin is never used,
    // because this count never reaches zero.
    Variant::StringRep rep{{kPinned}, 0, 0, 0};
    char16_t zero = 0;
};
EmptyText g_emptyText;
// The zero must sit directly after the header, because that is where chars() points; this makes
// c_str() of the empty text a valid empty string.
static_assert(offsetof(EmptyText, zero) == sizeof(Variant::StringRep));

// Where a text's block comes from (StringRep::origin).
enum : uint8_t { kFromNew = 0, kFromMalloc = 1, kFromBatch = 2, kFromLargeBlock = 3 };

// The head of a TextBatch's page: the count of its texts still held, plus a large bias while
// the batch still makes texts in it (the batch counts those itself and settles at the end,
// so that making a text costs no atomic operation).
struct BatchPage {
    std::atomic<int64_t> texts;
};
// While the batch is still making texts in a page, this bias keeps the page's count far above
// zero, so releases of single texts can never free the page early.
constexpr int64_t kBatchBias = int64_t(1) << 62;
// The page header's size rounded up to StringRep's alignment, so the first text carved after it is
// aligned.
constexpr size_t kBatchPageHead = (sizeof(BatchPage) + alignof(Variant::StringRep) - 1) & ~(alignof(Variant::StringRep) - 1);

// fetch_sub returns the old value: when it equals count, the page has just reached zero and no
// text or batch still uses it. acq_rel makes every holder's writes visible before the page is
// freed.
void releaseBatchPage(BatchPage* page, int64_t count) noexcept {
    if (page->texts.fetch_sub(count, std::memory_order_acq_rel) == count) {
        page->~BatchPage();
        freeLargeBlock(page, kLargePage);
    }
}

// The longest text a block holds: its length is a 32-bit count and its bytes must fit too.
constexpr size_t kMaxTextLength = std::numeric_limits<uint32_t>::max() / 2 - sizeof(Variant::StringRep);
// Header plus length + 1 units, the last for the terminating zero. With a 12-byte header, length 5
// needs 12 + 6 × 2 = 24 bytes. Lengths above kMaxTextLength throw, so neither the 32-bit size nor
// this sum can overflow.
size_t textBlockBytes(size_t length) {
    if (length > kMaxTextLength) throw std::bad_alloc();
    return sizeof(Variant::StringRep) + (length + 1) * sizeof(char16_t);
}

// Relaxed is enough here, because the caller already holds a reference that keeps the block alive.
void addRef(Variant::StringRep* r) noexcept { r->refs.fetch_add(1, std::memory_order_relaxed); }
// On the last release, the block goes back by its origin. A batch text finds its page by rounding
// its own address down to a kLargePage boundary, and each text subtracts one from that page's
// count.
void release(Variant::StringRep* r) noexcept {
    if (r->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Origin and size are read before the header is destroyed; a large block is freed with the
        // same byte count newText asked for.
        const uint8_t origin = r->origin;
        const size_t length = r->size;
        r->~StringRep();
        if (origin == kFromLargeBlock)
            freeLargeBlock(r, textBlockBytes(length));
        else if (origin == kFromBatch)
            releaseBatchPage(reinterpret_cast<BatchPage*>(uintptr_t(r) & ~(kLargePage - 1)), 1);
        else if (origin == kFromMalloc)
            std::free(r);
        else
            ::operator delete(static_cast<void*>(r));
    }
}
}  // namespace

// Returns a block with count 1, mark 0, the given size and its terminating zero, with the
// characters left for the caller to write. A block of at least kLargeBlock bytes tries a mapping
// of its own, and falls back to operator new (which may throw) when none is given.
Variant::StringRep* Variant::newText(size_t length) {
    const size_t bytes = textBlockBytes(length);
    // A text of megabytes (a file's, a joined list's) gets a mapping of its own.
    void* block = bytes >= kLargeBlock ? allocateLargeBlock(bytes) : nullptr;
    const uint8_t origin = block ? kFromLargeBlock : kFromNew;
    if (!block) block = ::operator new(bytes);
    auto* rep = new (block) StringRep{{1}, 0, origin, uint32_t(length)};
    rep->chars()[length] = 0;
    return rep;
}

// Takes over rep's existing reference without adding one, so the caller must not release rep
// afterwards. clear() first drops whatever this Variant held.
void Variant::adoptText(StringRep* rep) noexcept {
    clear();
    vt_ = vbString;
    u_.str = rep;
}

// The union is zeroed first so no stale bytes remain beside the pointer. An empty view shares the
// pinned empty block instead of allocating.
Variant::Variant(StringView s) : vt_(vbString) {
    u_.i8 = 0;
    if (s.empty()) {
        addRef(&g_emptyText.rep);
        u_.str = &g_emptyText.rep;
        return;
    }
    StringRep* rep = newText(s.size());
    std::memcpy(rep->chars(), s.data(), s.size() * sizeof(char16_t));
    u_.str = rep;
}
Variant::Variant(const String& s) : Variant(StringView(s)) {}

// There is no empty shortcut here: even an empty marked text gets a block of its own, so the
// shared empty text's mark stays 0.
Variant Variant::markedText(StringView s, uint8_t mark) {
    Variant v;
    StringRep* rep = newText(s.size());
    std::memcpy(rep->chars(), s.data(), s.size() * sizeof(char16_t));
    rep->mark = mark;
    v.adoptText(rep);
    return v;
}

namespace {
// Reserving the total first means the two appends cause at most one allocation.
String joined(StringView a, StringView b) {
    String out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
}
}  // namespace

String operator+(const TextView& a, const TextView& b) { return joined(a, b); }
String operator+(const TextView& a, StringView b) { return joined(a, b); }
String operator+(StringView a, const TextView& b) { return joined(a, b); }
String operator+(const TextView& a, const char16_t* b) { return joined(a, b); }
String operator+(const char16_t* a, const TextView& b) { return joined(a, b); }
// Appends to a's own buffer instead of building a new one.
String operator+(String&& a, const TextView& b) { return std::move(a.append(b)); }
// The single unit is passed as a one-unit view of the parameter.
String operator+(const TextView& a, char16_t b) { return joined(a, StringView(&b, 1)); }
String operator+(char16_t a, const TextView& b) { return joined(StringView(&a, 1), b); }

// The old block was obtained with malloc, so it is released with free. The source is left empty,
// and the check keeps self-assignment from freeing the block it is about to keep.
TextBuilder& TextBuilder::operator=(TextBuilder&& o) noexcept {
    if (this != &o) {
        std::free(rep_);
        rep_ = o.rep_;
        size_ = o.size_;
        capacity_ = o.capacity_;
        o.rep_ = nullptr;
        o.size_ = o.capacity_ = 0;
    }
    return *this;
}

TextBuilder::~TextBuilder() { std::free(rep_); }

// Returns early only when a block already exists, so the first call always allocates, even for
// zero units; extend() depends on that. realloc keeps the header written on the first call, and on
// failure the old block stays held. capacity_ excludes the zero's slot, which textBlockBytes adds.
void TextBuilder::reserve(size_t units) {
    if (rep_ && units <= capacity_) return;
    // realloc keeps what is written; a large block is remapped rather than copied.
    const size_t bytes = textBlockBytes(units);
    void* block = std::realloc(rep_, bytes);
    if (!block) throw std::bad_alloc();
    adviseLargePages(block, bytes);
    if (!rep_) new (block) Variant::StringRep{{1}, 0, kFromMalloc, 0};
    rep_ = static_cast<Variant::StringRep*>(block);
    capacity_ = units;
}

void TextBuilder::grow(size_t n) {
    // Written as a subtraction so that size_ + n cannot wrap around.
    if (n > kMaxTextLength - size_) throw std::bad_alloc();
    // Doubling, as a String grows: appending piece by piece stays linear.
    const size_t wanted = size_ + n;
    // With size 10 and capacity 16, n = 3 wants 13, so the capacity doubles to 32. With n = 40 it
    // wants 50, which beats 32. Doubling stops at kMaxTextLength.
    reserve(std::max(wanted, std::min(kMaxTextLength, capacity_ * 2)));
}

void TextBuilder::append(const char16_t* p, size_t n) {
    if (n) std::memcpy(extend(n), p, n * sizeof(char16_t));
}

// An empty result shares the empty text and frees any block. Otherwise the size and zero are
// written only now, because extend() only advances size_. If the shrinking realloc fails, the
// larger block is still valid and is kept.
Variant TextBuilder::take() {
    Variant v;
    if (size_ == 0) {
        v = Variant(StringView());
    } else {
        // Room the text did not use goes back: the C library shrinks a block where it is.
        if (size_ < capacity_) {
            if (void* block = std::realloc(rep_, textBlockBytes(size_)))
                rep_ = static_cast<Variant::StringRep*>(block);
        }
        rep_->size = uint32_t(size_);
        // After a successful shrink the block has room for exactly size_ + 1 units; otherwise
        // capacity_ ≥ size_ leaves room for the zero.
        rep_->chars()[size_] = 0;
        v.adoptText(rep_);
        rep_ = nullptr;
    }
    // After adopting, rep_ is already null, so this frees something only on the empty path.
    std::free(rep_);
    rep_ = nullptr;
    size_ = capacity_ = 0;
    return v;
}

TextBatch::~TextBatch() { letGoOfPage(); }

// Removes the bias, less the texts made, leaving the count of texts still held. With 300 made and
// 120 already released, the count is bias − 120; subtracting bias − 300 leaves 180. If every text
// is gone, it reaches zero and the page is freed at once.
void TextBatch::letGoOfPage() noexcept {
    if (page_) releaseBatchPage(reinterpret_cast<BatchPage*>(page_), kBatchBias - made_);
    page_ = nullptr;
    used_ = 0;
    made_ = 0;
}

// Lengths over 2048 units, and pages the system does not give, become ordinary blocks. Sizes round
// up to StringRep's alignment so the next header is aligned. The old page is let go only after a
// new one is obtained, so a failed allocation leaves the current page in use.
Variant::StringRep* TextBatch::newText(size_t length) {
    // A page holds hundreds of texts of this length at least, so little room is left over.
    constexpr size_t kLongest = 2048;
    if (length > kLongest) return Variant::newText(length);
    constexpr size_t kAlign = alignof(Variant::StringRep);
    const size_t bytes = (textBlockBytes(length) + kAlign - 1) & ~(kAlign - 1);
    if (!page_ || kLargePage - used_ < bytes) {
        void* page = allocateLargeBlock(kLargePage);
        if (!page) return Variant::newText(length);
        letGoOfPage();
        new (page) BatchPage{{kBatchBias}};
        page_ = static_cast<char*>(page);
        used_ = kBatchPageHead;
    }
    auto* rep = new (page_ + used_) Variant::StringRep{{1}, 0, kFromBatch, uint32_t(length)};
    rep->chars()[length] = 0;
    used_ += bytes;
    // Counted without an atomic operation; letGoOfPage settles it against the bias.
    ++made_;
    return rep;
}

Variant TextBatch::text(StringView s) {
    // Empty texts share the pinned empty block instead of taking room in the page.
    if (s.empty()) return Variant(s);
    return textOf(s.size(), [&](char16_t* at) { std::memcpy(at, s.data(), s.size() * sizeof(char16_t)); });
}

// Non-strings report 0, and so does the shared empty text.
uint8_t Variant::textMark() const noexcept { return vt_ == vbString ? u_.str->mark : 0; }
// A null pointer is taken as an empty text.
Variant::Variant(const char16_t* s) : Variant(StringView(s ? s : u"")) {}
Variant::Variant(const char* utf8) : Variant(fromUtf8(utf8 ? utf8 : "")) {}
Variant::Variant(const std::string& utf8) : Variant(fromUtf8(utf8)) {}

// Takes its own reference; a null object is Nothing and holds no count.
Variant::Variant(ObjectRef o) noexcept : vt_(vbObject) {
    u_.i8 = 0;
    u_.obj = o.get();
    if (u_.obj) u_.obj->addRef();
}

// Shares o's ArrayData by adding a reference, so the storage stays shared until arrayMut() makes
// it unique.
Variant::Variant(Array a) noexcept : vt_(vbArray) {
    u_.i8 = 0;
    u_.arr = a.d_;
    u_.arr->addRef();
}

// The copy constructor calls this only for counted subtypes. A Nothing object holds no count, so
// it is skipped.
void Variant::addRefHeld() const noexcept {
    switch (vt_) {
        case vbString: addRef(u_.str); break;
        case vbObject: if (u_.obj) u_.obj->addRef(); break;
        case vbArray: u_.arr->addRef(); break;
        default: break;
    }
}


// Leaves the Variant Empty with a zeroed union, so a second clear() releases nothing.
void Variant::clear() noexcept {
    switch (vt_) {
        case vbString: release(u_.str); break;
        case vbObject: if (u_.obj) u_.obj->release(); break;
        case vbArray: u_.arr->release(); break;
        default: break;
    }
    vt_ = vbEmpty;
    u_.i8 = 0;
}

// −5 becomes Long −5, while 3000000000 becomes Double 3e9. Values beyond 2^53 round to the nearest
// double.
void Variant::setWide(long long v) noexcept {
    u_.i8 = 0;
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        vt_ = vbLong;
        u_.i4 = int32_t(v);
    } else {
        vt_ = vbDouble;
        u_.r8 = double(v);
    }
}

// Kept separate because converting a large unsigned value to long long would turn it negative. For
// example, 2^64 − 1 becomes Double 1.8446744073709552e19.
void Variant::setWideU(unsigned long long v) noexcept {
    u_.i8 = 0;
    if (v <= uint64_t(std::numeric_limits<int32_t>::max())) {
        vt_ = vbLong;
        u_.i4 = int32_t(v);
    } else {
        vt_ = vbDouble;
        u_.r8 = double(v);
    }
}

// Arrays combine vbArray with their element type; every other subtype is returned as stored.
uint16_t Variant::varType() const noexcept {
    if (vt_ == vbArray) return uint16_t(vbArray | u_.arr->elemType);
    return vt_;
}

bool Variant::isNumber() const noexcept {
    switch (vt_) {
        case vbInteger: case vbLong: case vbSingle: case vbDouble: case vbCurrency:
        case vbDecimal: case vbByte:
            return true;
        default:
            return false;
    }
}

// In release builds, a wrong subtype yields Nothing instead of asserting.
ObjectRef Variant::object() const noexcept {
    assert(vt_ == vbObject);
    return vt_ == vbObject ? ObjectRef(u_.obj) : ObjectRef();
}

const Array& Variant::array() const noexcept {
    assert(vt_ == vbArray);
    // Array is a single pointer to ArrayData, laid out as the union member.
    static_assert(sizeof(Array) == sizeof(ArrayData*));
    // The union's pointer is reinterpreted as an Array, so a reference can be returned without
    // touching the count.
    return *reinterpret_cast<const Array*>(&u_.arr);
}

Array& Variant::arrayMut() noexcept {
    assert(vt_ == vbArray);
    // makeUnique may point u_.arr at a private copy when the storage is shared.
    Array& a = *reinterpret_cast<Array*>(&u_.arr);
    a.makeUnique();
    return a;
}

// Subtypes must match exactly, so Long 1 and Integer 1 are unequal. Floating values compare by
// value, so NaN is unequal to itself. Texts compare first by pointer, then by content.
bool operator==(const Variant& a, const Variant& b) noexcept {
    if (a.vt_ != b.vt_) return false;
    switch (a.vt_) {
        case vbEmpty: case vbNull: return true;
        case vbBoolean: return a.u_.b == b.u_.b;
        case vbByte: return a.u_.ui1 == b.u_.ui1;
        case vbInteger: return a.u_.i2 == b.u_.i2;
        case vbLong: return a.u_.i4 == b.u_.i4;
        case vbSingle: return a.u_.r4 == b.u_.r4;
        case vbDouble: case vbDate: return a.u_.r8 == b.u_.r8;
        case vbCurrency: return a.u_.cy == b.u_.cy;
        case vbDecimal: return a.u_.dec == b.u_.dec;
        case vbError: return a.u_.scode == b.u_.scode;
        case vbString: return a.u_.str == b.u_.str || a.str() == b.str();
        case vbObject: return a.u_.obj == b.u_.obj;
        case vbArray: {
            const Array& x = a.array();
            const Array& y = b.array();
            // Arrays sharing storage are equal without comparing elements; otherwise element type,
            // dimensions, each bound and then every element are compared in linear order,
            // recursively.
            if (x.sharesStorageWith(y)) return true;
            if (x.elemType() != y.elemType() || x.dims() != y.dims()) return false;
            for (int d = 1; d <= x.dims(); ++d) {
                Bound bx = x.bound(d), by = y.bound(d);
                if (bx.lower != by.lower || bx.upper != by.upper) return false;
            }
            for (size_t k = 0; k < x.size(); ++k)
                if (!(x.getLinear(k) == y.getLinear(k))) return false;
            return true;
        }
        default: return false;
    }
}

// Any subtype code not listed maps to "Unknown".
String typeNameOfVarType(VarType t) {
    switch (t) {
        case vbEmpty: return u"Empty";
        case vbNull: return u"Null";
        case vbInteger: return u"Integer";
        case vbLong: return u"Long";
        case vbSingle: return u"Single";
        case vbDouble: return u"Double";
        case vbCurrency: return u"Currency";
        case vbDate: return u"Date";
        case vbString: return u"String";
        case vbObject: return u"Object";
        case vbError: return u"Error";
        case vbBoolean: return u"Boolean";
        case vbVariant: return u"Variant";
        case vbDecimal: return u"Decimal";
        case vbByte: return u"Byte";
        default: return u"Unknown";
    }
}

// An object answers with its own typeName and a null object with "Nothing". An array is named by
// its element type followed by "()".
String TypeName(const Variant& v) {
    switch (v.type()) {
        case vbObject: {
            Object* o = v.objectPtr();
            return o ? o->typeName() : String(u"Nothing");
        }
        case vbArray: return typeNameOfVarType(v.array().elemType()) + u"()";
        default: return typeNameOfVarType(v.type());
    }
}

// A non-array raises TypeMismatch; the checks on the dimension are left to Array.
int32_t LBound(const Variant& v, int dim) {
    if (!v.isArray()) raise(err::TypeMismatch);
    return v.array().lbound(dim);
}

int32_t UBound(const Variant& v, int dim) {
    if (!v.isArray()) raise(err::TypeMismatch);
    return v.array().ubound(dim);
}

// Writes the type name, then the value in parentheses. Doubles and dates use %.17g, which is
// enough digits to read the value back exactly. Currency prints its scaled integer, so 1.5 appears
// as "(15000/10000)". std::dec restores the stream after an error code is printed in hex.
void PrintTo(const Variant& v, std::ostream* os) {
    *os << toUtf8(TypeName(v));
    switch (v.type()) {
        case vbEmpty: case vbNull: break;
        case vbBoolean: *os << (v.boolean() ? "(True)" : "(False)"); break;
        case vbByte: *os << '(' << int(v.byte()) << ')'; break;
        case vbInteger: *os << '(' << v.integer() << ')'; break;
        case vbLong: *os << '(' << v.lng() << ')'; break;
        case vbSingle: *os << '(' << v.single() << ')'; break;
        case vbDouble: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "(%.17g)", v.dbl());
            *os << buf;
            break;
        }
        case vbDate: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "(%.17g)", v.date().days);
            *os << buf;
            break;
        }
        case vbCurrency: *os << '(' << v.currency().scaled << "/10000)"; break;
        case vbError: *os << "(0x" << std::hex << uint32_t(v.scode()) << std::dec << ')'; break;
        case vbString: *os << "(\"" << toUtf8(v.str()) << "\")"; break;
        case vbArray: {
            const Array& a = v.array();
            *os << '(';
            for (int d = 1; d <= a.dims(); ++d)
                *os << (d > 1 ? ", " : "") << a.lbound(d) << " To " << a.ubound(d);
            *os << ")[";
            // At most the first 20 elements are printed, followed by an ellipsis when there are
            // more.
            for (size_t k = 0; k < a.size() && k < 20; ++k) {
                if (k) *os << ", ";
                PrintTo(a.getLinear(k), os);
            }
            if (a.size() > 20) *os << ", …";
            *os << ']';
            break;
        }
        default: break;
    }
}

// Lets test frameworks and streams reuse PrintTo.
std::ostream& operator<<(std::ostream& os, const Variant& v) {
    PrintTo(v, &os);
    return os;
}

}  // namespace vb
