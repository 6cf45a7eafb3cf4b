#include "runtime/variant.h"

#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

#include "runtime/array_data.h"

namespace vb {

// A text held by Variants: its own count rather than RefCounted's, since a virtual
// destructor would add a pointer to every text a program holds (a large JSON tree holds
// hundreds of thousands), and the allocator's next size class with it.
struct Variant::StringRep {
    explicit StringRep(String v) : s(std::move(v)) {}
    void addRef() noexcept { refs.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    std::atomic<int32_t> refs{0};
    uint8_t mark = 0;
    String s;
};

static_assert(sizeof(Variant) <= 24, "a Variant must stay within 24 bytes");

namespace {
const String& emptyString() {
    static const String e;
    return e;
}
}  // namespace

Variant::Variant(String s) : vt_(vbString) {
    // The count, the mark and the text: 40 bytes on 64-bit targets, one 48-byte block.
    static_assert(sizeof(StringRep) <= 8 + sizeof(String));
    u_.i8 = 0;
    u_.str = new StringRep(std::move(s));
    u_.str->addRef();
}
Variant::Variant(StringView s) : Variant(String(s)) {}

Variant Variant::markedText(String s, uint8_t mark) {
    Variant v(std::move(s));
    v.u_.str->mark = mark;
    return v;
}

uint8_t Variant::textMark() const noexcept { return vt_ == vbString ? u_.str->mark : 0; }
Variant::Variant(const char16_t* s) : Variant(String(s ? s : u"")) {}
Variant::Variant(const char* utf8) : Variant(fromUtf8(utf8 ? utf8 : "")) {}
Variant::Variant(const std::string& utf8) : Variant(fromUtf8(utf8)) {}

Variant::Variant(ObjectRef o) noexcept : vt_(vbObject) {
    u_.i8 = 0;
    u_.obj = o.get();
    if (u_.obj) u_.obj->addRef();
}

Variant::Variant(Array a) noexcept : vt_(vbArray) {
    u_.i8 = 0;
    u_.arr = a.d_;
    u_.arr->addRef();
}

Variant::Variant(const Variant& o) noexcept : vt_(o.vt_), u_(o.u_) {
    switch (vt_) {
        case vbString: u_.str->addRef(); break;
        case vbObject: if (u_.obj) u_.obj->addRef(); break;
        case vbArray: u_.arr->addRef(); break;
        default: break;
    }
}

Variant::Variant(Variant&& o) noexcept : vt_(o.vt_), u_(o.u_) {
    o.vt_ = vbEmpty;
    o.u_.i8 = 0;
}

Variant& Variant::operator=(const Variant& o) noexcept {
    if (this != &o) {
        Variant tmp(o);
        swap(tmp);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& o) noexcept {
    if (this != &o) {
        clear();
        vt_ = o.vt_;
        u_ = o.u_;
        o.vt_ = vbEmpty;
        o.u_.i8 = 0;
    }
    return *this;
}

void Variant::swap(Variant& o) noexcept {
    std::swap(vt_, o.vt_);
    U t = u_;
    u_ = o.u_;
    o.u_ = t;
}

void Variant::clear() noexcept {
    switch (vt_) {
        case vbString: u_.str->release(); break;
        case vbObject: if (u_.obj) u_.obj->release(); break;
        case vbArray: u_.arr->release(); break;
        default: break;
    }
    vt_ = vbEmpty;
    u_.i8 = 0;
}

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

const String& Variant::str() const noexcept {
    assert(vt_ == vbString);
    return vt_ == vbString ? u_.str->s : emptyString();
}

ObjectRef Variant::object() const noexcept {
    assert(vt_ == vbObject);
    return vt_ == vbObject ? ObjectRef(u_.obj) : ObjectRef();
}

const Array& Variant::array() const noexcept {
    assert(vt_ == vbArray);
    // Array is a single pointer to ArrayData, laid out as the union member.
    static_assert(sizeof(Array) == sizeof(ArrayData*));
    return *reinterpret_cast<const Array*>(&u_.arr);
}

Array& Variant::arrayMut() noexcept {
    assert(vt_ == vbArray);
    Array& a = *reinterpret_cast<Array*>(&u_.arr);
    a.makeUnique();
    return a;
}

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
        case vbString: return a.u_.str == b.u_.str || a.u_.str->s == b.u_.str->s;
        case vbObject: return a.u_.obj == b.u_.obj;
        case vbArray: {
            const Array& x = a.array();
            const Array& y = b.array();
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

int32_t LBound(const Variant& v, int dim) {
    if (!v.isArray()) raise(err::TypeMismatch);
    return v.array().lbound(dim);
}

int32_t UBound(const Variant& v, int dim) {
    if (!v.isArray()) raise(err::TypeMismatch);
    return v.array().ubound(dim);
}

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

std::ostream& operator<<(std::ostream& os, const Variant& v) {
    PrintTo(v, &os);
    return os;
}

}  // namespace vb
