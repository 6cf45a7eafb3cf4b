// vb::Variant: VB's Variant with every subtype the routines meet.
// Strings, arrays and objects are held through counted references, so a Variant is at most
// 24 bytes and copies cheaply; strings are immutable once in a Variant, arrays copy on
// write, objects are shared references as in VB.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/array.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"

namespace vb {

// Tag types for the subtypes that share a C++ representation with another.
struct Null {};
inline constexpr Null null{};

struct Currency {
    int64_t scaled = 0;  // value × 10000, as VB stores it
    static Currency fromScaled(int64_t s) { return Currency{s}; }
    double toDouble() const { return double(scaled) / 10000.0; }
    friend bool operator==(Currency, Currency) = default;
};

struct Date {
    double days = 0;  // days since 1899-12-30; the fraction is the time of day
    friend bool operator==(Date, Date) = default;
};

// VB's Decimal: a 96-bit integer scaled by a power of ten (0 to 28) with a sign.
struct Decimal {
    uint64_t lo = 0;
    uint32_t hi = 0;
    uint8_t scale = 0;
    bool negative = false;
    friend bool operator==(const Decimal&, const Decimal&) = default;
};

// An Error subtype value (CVErr); SCODE as a COM VARIANT carries it.
struct ErrorValue {
    int32_t scode = 0;
    friend bool operator==(ErrorValue, ErrorValue) = default;
};

// The value VB passes for an omitted optional argument: DISP_E_PARAMNOTFOUND.
inline constexpr int32_t kMissingScode = int32_t(0x80020004u);

class Variant;

// The text a Variant holds, as a view: valid while that Variant (or a copy sharing the
// text) lives, so keep the Variant, not only the view, when the text must outlive a
// statement. It is a StringView with what its origin guarantees: a terminating zero after
// the characters (c_str()). It converts implicitly to String, a copy, where a caller needs
// one; pass it on as a StringView where a copy is not needed.
class TextView : public StringView {
public:
    const char16_t* c_str() const noexcept { return data(); }
    operator String() const { return String(static_cast<const StringView&>(*this)); }

private:
    friend class Variant;
    constexpr TextView(const char16_t* p, size_t n) noexcept : StringView(p, n) {}
};

// Concatenation with a held text, as with a String.
String operator+(const TextView& a, const TextView& b);
String operator+(const TextView& a, StringView b);
String operator+(StringView a, const TextView& b);
String operator+(const TextView& a, const char16_t* b);
String operator+(const char16_t* a, const TextView& b);
String operator+(String&& a, const TextView& b);
String operator+(const TextView& a, char16_t b);
String operator+(char16_t a, const TextView& b);

class Variant {
public:
    Variant() noexcept : vt_(vbEmpty) { u_.i8 = 0; }
    Variant(Null) noexcept : vt_(vbNull) { u_.i8 = 0; }
    Variant(bool b) noexcept : vt_(vbBoolean) { u_.i8 = 0; u_.b = b ? -1 : 0; }
    Variant(uint8_t v) noexcept : vt_(vbByte) { u_.i8 = 0; u_.ui1 = v; }
    Variant(int16_t v) noexcept : vt_(vbInteger) { u_.i8 = 0; u_.i2 = v; }
    Variant(int32_t v) noexcept : vt_(vbLong) { u_.i8 = 0; u_.i4 = v; }
    // Wider C++ integers become Long when they fit and Double otherwise.
    Variant(long v) noexcept { setWide(static_cast<long long>(v)); }
    Variant(long long v) noexcept { setWide(v); }
    Variant(unsigned v) noexcept { setWide(static_cast<long long>(v)); }
    Variant(unsigned long v) noexcept { setWideU(static_cast<unsigned long long>(v)); }
    Variant(unsigned long long v) noexcept { setWideU(v); }
    Variant(float v) noexcept : vt_(vbSingle) { u_.i8 = 0; u_.r4 = v; }
    Variant(double v) noexcept : vt_(vbDouble) { u_.r8 = v; }
    Variant(Currency v) noexcept : vt_(vbCurrency) { u_.cy = v.scaled; }
    Variant(Date v) noexcept : vt_(vbDate) { u_.r8 = v.days; }
    Variant(const Decimal& v) noexcept : vt_(vbDecimal) { u_.dec = v; }
    Variant(ErrorValue v) noexcept : vt_(vbError) { u_.i8 = 0; u_.scode = v.scode; }
    // A text is copied into the Variant's own block (once: moving a String in copies too).
    Variant(const String& s);
    Variant(StringView s);
    Variant(const char16_t* s);
    // A narrow literal is read as UTF-8 (our sources are UTF-8).
    Variant(const char* utf8);
    Variant(const std::string& utf8);
    Variant(ObjectRef o) noexcept;
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Variant(Ref<T> o) noexcept : Variant(ObjectRef(std::move(o))) {}
    Variant(Array a) noexcept;
    // No accidental pointer-to-Boolean conversions.
    template <class T>
    Variant(T*) = delete;
    Variant(char) = delete;
    Variant(char16_t) = delete;

    // Inline: most Variants a routine copies or drops hold no counted value, and those cost
    // no call.
    Variant(const Variant& o) noexcept : vt_(o.vt_), u_(o.u_) {
        if (counted()) addRefHeld();
    }
    Variant(Variant&& o) noexcept : vt_(o.vt_), u_(o.u_) {
        o.vt_ = vbEmpty;
        o.u_.i8 = 0;
    }
    Variant& operator=(const Variant& o) noexcept {
        Variant tmp(o);
        swap(tmp);
        return *this;
    }
    Variant& operator=(Variant&& o) noexcept {
        if (this != &o) {
            if (counted()) clear();
            vt_ = o.vt_;
            u_ = o.u_;
            o.vt_ = vbEmpty;
            o.u_.i8 = 0;
        }
        return *this;
    }
    ~Variant() {
        if (counted()) clear();
    }

    static Variant missing() noexcept { return Variant(ErrorValue{kMissingScode}); }
    // A String that carries a small mark for the code that made it (non-zero), so that this
    // code can tell its own texts apart later: the JSON reader marks the long numbers it
    // keeps as text and its writer writes them back as numbers. Copies of the Variant share
    // the mark; a text made anew (a caller's replacement, any operation's result) has none.
    // Everything else sees an ordinary String.
    static Variant markedText(StringView s, uint8_t mark);
    // A text of `length` code units that `fill(char16_t* out)` writes in place, without a
    // String in between (for code that makes many texts). `fill` writes exactly `length`
    // units.
    template <class Fill>
    static Variant textOf(size_t length, Fill&& fill) {
        Variant v;
        StringRep* rep = newText(length);
        v.adoptText(rep);
        fill(rep->chars());
        return v;
    }
    // The mark of a text made by markedText; 0 for any other value.
    uint8_t textMark() const noexcept;
    static Variant nothing() noexcept { return Variant(ObjectRef()); }

    // VarType's number: vbArray + element type for arrays.
    uint16_t varType() const noexcept;
    // The stored subtype; vbArray for every array.
    VarType type() const noexcept { return VarType(vt_); }

    bool isEmpty() const noexcept { return vt_ == vbEmpty; }
    bool isNull() const noexcept { return vt_ == vbNull; }
    bool isError() const noexcept { return vt_ == vbError; }
    bool isMissing() const noexcept { return vt_ == vbError && u_.scode == kMissingScode; }
    bool isString() const noexcept { return vt_ == vbString; }
    bool isObject() const noexcept { return vt_ == vbObject; }
    bool isNothing() const noexcept { return vt_ == vbObject && u_.obj == nullptr; }
    bool isArray() const noexcept { return vt_ == vbArray; }
    bool isBoolean() const noexcept { return vt_ == vbBoolean; }
    // Integer, Long, Single, Double, Currency, Decimal, Byte (not Boolean, not Date).
    bool isNumber() const noexcept;

    // Typed reads of the stored subtype; calling the wrong one is a programming error
    // (asserted), use the conversions of convert.h for VB's coercions.
    bool boolean() const noexcept { return u_.b != 0; }
    uint8_t byte() const noexcept { return u_.ui1; }
    int16_t integer() const noexcept { return u_.i2; }
    int32_t lng() const noexcept { return u_.i4; }
    float single() const noexcept { return u_.r4; }
    double dbl() const noexcept { return u_.r8; }
    Currency currency() const noexcept { return Currency{u_.cy}; }
    Date date() const noexcept { return Date{u_.r8}; }
    const Decimal& decimal() const noexcept { return u_.dec; }
    int32_t scode() const noexcept { return u_.scode; }
    // The held text; an empty view for any other subtype (asserted in debug builds).
    TextView str() const noexcept;
    ObjectRef object() const noexcept;
    Object* objectPtr() const noexcept { return vt_ == vbObject ? u_.obj : nullptr; }
    const Array& array() const noexcept;
    // Mutable access to a held array; the storage is made unique first (copy-on-write).
    Array& arrayMut() noexcept;

    // Strict identity for tests and containers: same subtype and same value (arrays by
    // content, objects by reference). This is not VB's "=" (see compare in operators.h).
    friend bool operator==(const Variant& a, const Variant& b) noexcept;

    void swap(Variant& o) noexcept {
        std::swap(vt_, o.vt_);
        U t = u_;
        u_ = o.u_;
        o.u_ = t;
    }

    // The layout of a held text, for the runtime's own code: the count, the mark, the
    // length, then the characters and a terminating zero, all in one block.
    struct StringRep {
        std::atomic<int32_t> refs;
        uint8_t mark;
        // Where the block comes from, and so how it goes back: operator new (most texts),
        // malloc (a TextBuilder's, so that it can grow and shrink in place), a TextBatch's
        // shared page, or a mapping of its own (a text of megabytes).
        uint8_t origin;
        uint32_t size;
        char16_t* chars() noexcept { return reinterpret_cast<char16_t*>(this + 1); }
        const char16_t* chars() const noexcept { return reinterpret_cast<const char16_t*>(this + 1); }
    };

private:
    friend class TextBuilder;
    friend class TextBatch;
    // A text, an object or an array: a counted reference.
    bool counted() const noexcept { return vt_ == vbString || vt_ == vbObject || vt_ == vbArray; }
    void addRefHeld() const noexcept;
    void clear() noexcept;
    void setWide(long long v) noexcept;
    void setWideU(unsigned long long v) noexcept;

    static StringRep* newText(size_t length);
    void adoptText(StringRep* rep) noexcept;

    uint16_t vt_;
    union U {
        U() noexcept : i8(0) {}
        int64_t i8;
        int16_t b;  // VARIANT_BOOL: -1 or 0
        uint8_t ui1;
        int16_t i2;
        int32_t i4;
        float r4;
        double r8;
        int64_t cy;
        int32_t scode;
        Decimal dec;
        StringRep* str;
        Object* obj;  // counted; null is Nothing
        ArrayData* arr;  // counted, as in Array
    } u_;
};

// A text made piece by piece straight into the block a Variant will hold, for texts whose
// length is known only once they are made (a file's decoded text): no String in between and
// no copy at the end. Room is reserved ahead like a String's; take() gives the room the text
// did not use back in place.
class TextBuilder {
public:
    TextBuilder() noexcept = default;
    TextBuilder(TextBuilder&& o) noexcept : rep_(o.rep_), size_(o.size_), capacity_(o.capacity_) {
        o.rep_ = nullptr;
        o.size_ = o.capacity_ = 0;
    }
    TextBuilder& operator=(TextBuilder&& o) noexcept;
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;
    ~TextBuilder();

    // Room for `units` in all: what is there stays, and appending up to it moves nothing.
    void reserve(size_t units);
    // `n` more units at the end, not yet written: the caller writes them through the pointer.
    char16_t* extend(size_t n) {
        if (capacity_ - size_ < n || !rep_) grow(n);
        char16_t* at = rep_->chars() + size_;
        size_ += n;
        return at;
    }
    void append(const char16_t* p, size_t n);
    void append(StringView s) { append(s.data(), s.size()); }
    // Only ever shorter: the first `n` units stay.
    void truncate(size_t n) noexcept { if (n < size_) size_ = n; }

    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    char16_t* data() noexcept { return rep_ ? rep_->chars() : nullptr; }
    StringView view() const noexcept { return rep_ ? StringView(rep_->chars(), size_) : StringView(); }

    // The text made, as a Variant; the builder is empty afterwards.
    Variant take();

private:
    void grow(size_t n);

    Variant::StringRep* rep_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Many short texts made together and likely to be let go together (the million values and
// positions of a sorted list): they are carved from shared 2 MB pages instead of taking a
// heap block each, so that making and freeing them touches a few large pages rather than a
// fresh 4 KB page per hundred texts, and reading them in order reads memory in order. A page
// goes back when its last text does: a text kept long keeps its whole page, so this is for
// results whose texts live and die together. Texts longer than a few KB, or made when the
// system has no page to give, are ordinary blocks.
class TextBatch {
public:
    TextBatch() noexcept = default;
    TextBatch(const TextBatch&) = delete;
    TextBatch& operator=(const TextBatch&) = delete;
    ~TextBatch();

    // As Variant::textOf: `fill(char16_t* out)` writes exactly `length` units.
    template <class Fill>
    Variant textOf(size_t length, Fill&& fill) {
        Variant v;
        Variant::StringRep* rep = newText(length);
        v.adoptText(rep);
        fill(rep->chars());
        return v;
    }
    Variant text(StringView s);

private:
    Variant::StringRep* newText(size_t length);
    void letGoOfPage() noexcept;

    char* page_ = nullptr;
    size_t used_ = 0;   // bytes of the page given out, its header included
    int64_t made_ = 0;  // texts made in the page
};

inline TextView Variant::str() const noexcept {
    assert(vt_ == vbString);
    if (vt_ != vbString) return TextView(u"", 0);
    return TextView(u_.str->chars(), u_.str->size);
}

// VB's TypeName: "Empty", "Null", "Integer", …, "Nothing", an object's class name,
// "Variant()", "String()" …
String TypeName(const Variant& v);
// VB's VarType.
inline int32_t VarTypeOf(const Variant& v) { return v.varType(); }
// The element type names as TypeName spells them ("Variant", "String", "Long", …).
String typeNameOfVarType(VarType t);

inline bool IsEmpty(const Variant& v) { return v.isEmpty(); }
inline bool IsNull(const Variant& v) { return v.isNull(); }
inline bool IsObject(const Variant& v) { return v.isObject(); }
inline bool IsArray(const Variant& v) { return v.isArray(); }
inline bool IsMissing(const Variant& v) { return v.isMissing(); }
inline bool IsError(const Variant& v) { return v.isError(); }

// LBound/UBound of the array a Variant holds: error 13 when it holds no array, 9 for a
// never-sized array or a dimension it does not have.
int32_t LBound(const Variant& v, int dim = 1);
int32_t UBound(const Variant& v, int dim = 1);

// A readable rendering for test failure messages and debugging; not a VB conversion.
void PrintTo(const Variant& v, std::ostream* os);
std::ostream& operator<<(std::ostream& os, const Variant& v);

inline void swap(Variant& a, Variant& b) noexcept { a.swap(b); }

}  // namespace vb
