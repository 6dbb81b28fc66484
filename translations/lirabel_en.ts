<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AccessibleTexts</name>
    <message>
        <source>第%1線</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>第%1間</source>
        <translation>space %1</translation>
    </message>
    <message>
        <source>下第%1線</source>
        <translation>ledger line %1 below</translation>
    </message>
    <message>
        <source>下第%1間</source>
        <translation>space %1 below the staff</translation>
    </message>
    <message>
        <source>上第%1線</source>
        <translation>ledger line %1 above</translation>
    </message>
    <message>
        <source>上第%1間</source>
        <translation>space %1 above the staff</translation>
    </message>
    <message>
        <source>五線譜</source>
        <translation>Staff</translation>
    </message>
    <message>
        <source>%1の音符</source>
        <translation>Note on %1</translation>
    </message>
    <message>
        <source>加線%1本</source>
        <translation>ledger lines: %1</translation>
    </message>
    <message>
        <source>シャープ付き</source>
        <translation>with a sharp</translation>
    </message>
    <message>
        <source>フラット付き</source>
        <translation>with a flat</translation>
    </message>
    <message>
        <source>音符なし</source>
        <translation>No note</translation>
    </message>
    <message>
        <source>階名 %1</source>
        <translation>Syllable %1</translation>
    </message>
    <message>
        <source>指番号 %1</source>
        <translation>Valves %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>音部記号</source>
        <translation>Clef</translation>
    </message>
    <message>
        <source>ト音記号</source>
        <translation>Treble clef</translation>
    </message>
    <message>
        <source>ヘ音記号</source>
        <translation>Bass clef</translation>
    </message>
    <message>
        <source>前の音符</source>
        <translation>Previous note</translation>
    </message>
    <message>
        <source>次の音符</source>
        <translation>Next note</translation>
    </message>
    <message>
        <source>キー ←</source>
        <translation>Key ←</translation>
    </message>
    <message>
        <source>キー →</source>
        <translation>Key →</translation>
    </message>
    <message>
        <source>キー Esc</source>
        <translation>Key Esc</translation>
    </message>
    <message>
        <source>キー ↑</source>
        <translation>Key ↑</translation>
    </message>
    <message>
        <source>キー ↓</source>
        <translation>Key ↓</translation>
    </message>
    <message>
        <source>キー Space</source>
        <translation>Key Space</translation>
    </message>
    <message>
        <source>正解のランプ</source>
        <translation>Correct lamp</translation>
    </message>
    <message>
        <source>間違いのランプ</source>
        <translation>Wrong lamp</translation>
    </message>
    <message>
        <source>点灯</source>
        <translation>lit</translation>
    </message>
    <message>
        <source>消灯</source>
        <translation>off</translation>
    </message>
    <message>
        <source>進み具合 %1</source>
        <translation>Progress %1</translation>
    </message>
    <message>
        <source>進み具合 全%1問中%2問目</source>
        <translation>Progress: question %2 of %1</translation>
    </message>
    <message>
        <source>正解の数 %1</source>
        <translation>Correct answers: %1</translation>
    </message>
    <message>
        <source>間違いの数 %1</source>
        <translation>Wrong answers: %1</translation>
    </message>
    <message>
        <source>正しく答えた数</source>
        <translation>How many answers were right</translation>
    </message>
    <message>
        <source>間違えて答えた数</source>
        <translation>How many answers were wrong</translation>
    </message>
    <message>
        <source>ドリル</source>
        <translation>Drill</translation>
    </message>
    <message>
        <source>文字キーで音名、0から3のキーでTpの指番号を答えます。メニューキーかShift+F10で設定のメニューを開きます。</source>
        <translation>Name the note with its letter key, or its trumpet valves with the keys 0 to 3. The Menu key or Shift+F10 opens the options menu.</translation>
    </message>
    <message>
        <source>マイクの入力レベル</source>
        <translation>Microphone input level</translation>
    </message>
    <message>
        <source>%1、間違えた音をもう一度</source>
        <translation>%1, a missed note again</translation>
    </message>
</context>
<context>
    <name>AnswerTimes</name>
    <message>
        <source>のシャープ</source>
        <translation> sharp</translation>
    </message>
    <message>
        <source>のフラット</source>
        <translation> flat</translation>
    </message>
    <message>
        <source>%1 %2ミリ秒</source>
        <translation>%1 %2 ms</translation>
    </message>
    <message>
        <source>解答時間 中央 %1、遅かった音 %2</source>
        <translation>Answer times: middle %1; slowest %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>解答時間</source>
        <translation>Answer times</translation>
    </message>
</context>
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
        <translation>Show sol-fa</translation>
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
        <translation>Show both</translation>
    </message>
    <message>
        <source>Tp指番号</source>
        <translation>Show valves</translation>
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
    <message>
        <source>サウンドサーバーが応答しません</source>
        <translation>the sound server is not responding</translation>
    </message>
    <message>
        <source>音の高さを調べるライブラリ libaubio がありません</source>
        <translation>the pitch library libaubio is missing</translation>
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
        <translation>2-turn bugle</translation>
    </message>
    <message>
        <source>フルート</source>
        <translation>Flute</translation>
    </message>
    <message>
        <source>加線ひとつ</source>
        <translation>1 ledger</translation>
    </message>
    <message>
        <source>加線ふたつ</source>
        <translation>2 ledgers</translation>
    </message>
    <message>
        <source>加線みっつ</source>
        <translation>3 ledgers</translation>
    </message>
    <message>
        <source>上5線(フルート)</source>
        <translation>C4–C7 (flute)</translation>
    </message>
    <message>
        <source>音符表示固定</source>
        <translation>Always note</translation>
    </message>
    <message>
        <source>階名表示固定</source>
        <translation>Always sol-fa</translation>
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
        <translation>Always valves</translation>
    </message>
    <message>
        <source>譜表</source>
        <translation>Staff</translation>
    </message>
    <message>
        <source>範囲</source>
        <translation>Ledger lines</translation>
    </message>
    <message>
        <source>二巻信号ラッパ</source>
        <comment>whole words</comment>
        <translation>Two-turn signal bugle</translation>
    </message>
    <message>
        <source>加線ひとつ</source>
        <comment>whole words</comment>
        <translation>Up to one ledger line</translation>
    </message>
    <message>
        <source>加線ふたつ</source>
        <comment>whole words</comment>
        <translation>Up to two ledger lines</translation>
    </message>
    <message>
        <source>加線みっつ</source>
        <comment>whole words</comment>
        <translation>Up to three ledger lines</translation>
    </message>
    <message>
        <source>上5線(フルート)</source>
        <comment>whole words</comment>
        <translation>Flute range: middle C up to C7, five ledger lines above the staff</translation>
    </message>
    <message>
        <source>音符表示固定</source>
        <comment>whole words</comment>
        <translation>Always show the note</translation>
    </message>
    <message>
        <source>階名表示固定</source>
        <comment>whole words</comment>
        <translation>Always show the sol-fa syllable</translation>
    </message>
    <message>
        <source>Tpの指番号表示固定</source>
        <comment>whole words</comment>
        <translation>Always show the trumpet valves</translation>
    </message>
    <message>
        <source>階名を表示</source>
        <comment>whole words</comment>
        <translation>Show the sol-fa syllable</translation>
    </message>
    <message>
        <source>Tp指番号</source>
        <comment>whole words</comment>
        <translation>Show the trumpet valves</translation>
    </message>
    <message>
        <source>階名＆Tp指</source>
        <comment>whole words</comment>
        <translation>Show the sol-fa syllable and the valves</translation>
    </message>
    <message>
        <source>間違えた音をもう一度</source>
        <translation>Missed notes again</translation>
    </message>
    <message>
        <source>解答時間</source>
        <translation>Answer times</translation>
    </message>
</context>
</TS>
