<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Form</name>
    <message>
        <source>C ～ B : 音階入力</source>
        <translation>C – B: note names</translation>
    </message>
    <message>
        <source>0 ～ 3 : Tp指番号入力</source>
        <translation>0 – 3: trumpet valves</translation>
    </message>
    <message>
        <source>←</source>
        <translation>←</translation>
    </message>
    <message>
        <source>→</source>
        <translation>→</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>音符を表示</source>
        <translation>Show note</translation>
    </message>
    <message>
        <source>(↑)</source>
        <translation>(↑)</translation>
    </message>
    <message>
        <source>階名を表示</source>
        <translation>Syllable</translation>
    </message>
    <message>
        <source>(↓)</source>
        <translation>(↓)</translation>
    </message>
    <message>
        <source>音を鳴らす</source>
        <translation>Play note</translation>
    </message>
    <message>
        <source>階名＆Tp指</source>
        <translation>Syll. + valves</translation>
    </message>
    <message>
        <source>Tp指番号</source>
        <translation>Valves</translation>
    </message>
    <message>
        <source>サウンドサーバーがありません</source>
        <translation>no sound server</translation>
    </message>
    <message>
        <source>マイクがありません</source>
        <translation>no microphone</translation>
    </message>
    <message>
        <source>マイクが使えなくなりました</source>
        <translation>microphone lost</translation>
    </message>
    <message>
        <source>MIDIシーケンサーがありません</source>
        <translation>no MIDI sequencer</translation>
    </message>
    <message>
        <source>MIDIシーケンサーを開けません</source>
        <translation>cannot open the MIDI sequencer</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>%1（%2）</source>
        <comment>a greyed item and why</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>楽器の音で答える（マイク）</source>
        <translation>Answer by playing (microphone)</translation>
    </message>
    <message>
        <source>MIDIキーボードで答える</source>
        <translation>Answer on a MIDI keyboard</translation>
    </message>
    <message>
        <source>ピアノ・ト音記号</source>
        <translation>Treble clef</translation>
    </message>
    <message>
        <source>ピアノ・ヘ音記号</source>
        <translation>Bass clef</translation>
    </message>
    <message>
        <source>B♭トランペット</source>
        <translation>B♭ trumpet</translation>
    </message>
    <message>
        <source>二巻信号ラッパ</source>
        <translation>Signal bugle</translation>
    </message>
    <message>
        <source>フルート</source>
        <translation>Flute</translation>
    </message>
    <message>
        <source>加線ひとつ</source>
        <translation>1 line</translation>
    </message>
    <message>
        <source>加線ふたつ</source>
        <translation>2 lines</translation>
    </message>
    <message>
        <source>加線みっつ</source>
        <translation>3 lines</translation>
    </message>
    <message>
        <source>上5線(フルート)</source>
        <translation>5 above (flute)</translation>
    </message>
    <message>
        <source>音符表示固定</source>
        <translation>Show notes</translation>
    </message>
    <message>
        <source>階名表示固定</source>
        <translation>Show syllables</translation>
    </message>
    <message>
        <source>音を鳴らす固定</source>
        <translation>Auto-play</translation>
    </message>
    <message>
        <source>シャッフルする</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>Tpの指番号表示固定</source>
        <translation>Show valves</translation>
    </message>
    <message>
        <source>譜表</source>
        <translation>Staff</translation>
    </message>
    <message>
        <source>範囲</source>
        <translation>Ledger lines</translation>
    </message>
</context>
</TS>
