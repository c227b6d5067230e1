/**
 * The strip over the whole frame on a demonstration server. A note, not a live region: it is read once with the
 * page, not again on every move between sections. It goes to paper too, so a sheet printed from a demo stand
 * never looks like a real document.
 */
export function DemoStrip() {
  return (
    <div className="demo-strip" role="note" data-print="всегда">
      Демонстрационный стенд: фамилии и суммы выдуманы, это не данные компании
    </div>
  );
}
