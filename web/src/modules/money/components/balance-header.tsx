import type { PersonCardOut } from '@/shared/accountable/types';
import { formatKopecks } from '@/shared/money/format';
import { Metric, MetricRow } from '@/shared/ui/metric';
import { Note } from '@/shared/ui/note';

import { balanceHeader } from '../model/card';

/**
 * Where the person's accountable money stands: the big balance, the three baskets, money in transit, and the
 * invariant check, which is shown also when it agrees (silence would read as if no check had been made).
 */
export function BalanceHeader({ card }: { card: PersonCardOut }) {
  const header = balanceHeader(card);
  const { balance } = card;
  return (
    <section className="card-block card-block--roomy" aria-label="Остаток подотчётного лица">
      <Metric
        label={header.label}
        value={header.amount}
        tone="главный"
        {...(header.explanation === null ? {} : { note: header.explanation })}
      />
      <MetricRow columns={3}>
        <Metric label="На рассмотрении" value={formatKopecks(balance.under_review)} />
        <Metric label="Не отчитано" value={formatKopecks(balance.not_reported)} />
        <Metric label="Отклонено · справочно" value={formatKopecks(balance.rejected)} tone="приглушённый" />
      </MetricRow>
      {header.notes.map((note) => (
        <Note key={note.text} tone="info">
          {note.text}
        </Note>
      ))}
      {header.invariant.tone === 'warning' ? (
        <Note tone="warning">{header.invariant.text}</Note>
      ) : (
        <p className="money-balance__invariant">{header.invariant.text}</p>
      )}
    </section>
  );
}
