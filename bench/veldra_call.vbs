' Veldra's call path through a script host against Wine's own Scripting.Dictionary: 200,000
' calls of o.arr_is_是否数组 with a short text and of d.Exists with the same text,
' each net of an empty loop, best of three. Run by tools/veldra-bench.sh. This file is in
' code page 936 (GBK): the script host reads scripts in the ANSI code page.
Option Explicit
Dim o, d, k, i, n, pass, t0, idle, dll, dict, bestDll, bestDict, r
n = 200000
k = "abc"
Set o = CreateObject("Veldra.MyDll")
Set d = CreateObject("Scripting.Dictionary")
d.Add "abc", 1
bestDll = 1E+30
bestDict = 1E+30
For pass = 1 To 3
    t0 = Timer
    For i = 1 To n
    Next
    idle = Timer - t0
    t0 = Timer
    For i = 1 To n
        r = o.arr_is_是否数组(k)
    Next
    dll = Timer - t0 - idle
    t0 = Timer
    For i = 1 To n
        r = d.Exists(k)
    Next
    dict = Timer - t0 - idle
    If dll < bestDll Then bestDll = dll
    If dict < bestDict Then bestDict = dict
Next
WScript.Echo "calls " & n
WScript.Echo "veldra_seconds " & bestDll
WScript.Echo "dictionary_seconds " & bestDict
If bestDict > 0 Then WScript.Echo "ratio " & (Int(bestDll / bestDict * 1000 + 0.5) / 1000)
WScript.Echo "end"
